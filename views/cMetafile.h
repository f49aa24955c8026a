// A paint device that records into a Windows Metafile (placeable, 96 units
// per inch, one unit per device pixel). Paint on it with a QPainter, end the
// painter, then take Bytes() or Save().
#pragma once

#include <QByteArray>
#include <QPaintDevice>
#include <QString>

#include <memory>

class cMetafilePaintEngine;

class cMetafile final : public QPaintDevice {
public:
    static constexpr int UnitsPerInch = 96;

    cMetafile(int width, int height);
    ~cMetafile() override;
    cMetafile(const cMetafile&) = delete;
    cMetafile& operator=(const cMetafile&) = delete;

    QPaintEngine* paintEngine() const override;
    // The metafile file recorded so far (complete once the painter ended).
    QByteArray Bytes() const;
    // Writes Bytes() to the file (replacing it safely); false on failure.
    bool Save(const QString& fileName) const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    int width_;
    int height_;
    std::unique_ptr<cMetafilePaintEngine> engine_;
};
