// The owner-drawn panel of the main window's status bar. It shows either the
// status text (last hint or message) or, while the graph page is showing,
// the cursor read-out: the time as plain text, then each curve's value
// after a small bar in the curve's colour.
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

class TStatusPanel : public QWidget {
    Q_OBJECT

public:
    struct Entry {
        QString text;
        QColor colour;
    };

    static constexpr int MarkWidth = 4;
    static constexpr int TextAfterMark = 6; // from the bar's left edge
    static constexpr int GapAfterTime = 7;
    static constexpr int GapAfterEntry = 12;

    explicit TStatusPanel(QWidget* parent = nullptr);

    void SetText(const QString& text);
    const QString& Text() const { return text_; }
    void SetCursorValues(const QList<Entry>& entries);
    const QList<Entry>& CursorValues() const { return entries_; }
    // True while the graph page is showing: the read-out is drawn.
    void SetShowCursorValues(bool show);
    bool ShowsCursorValues() const { return showCursorValues_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QList<Entry> entries_;
    bool showCursorValues_ = false;
};
