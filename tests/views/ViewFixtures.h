// Shared set-up of the view tests: an own settings object in a temporary
// folder and a small measurement document built in code.
#pragma once

#include "TestSettings.h"

#include "common/base/DayTime.h"
#include "document/cFile.h"
#include "settings/cAppSettings.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        settings_ = InstallTestSettings(dir_.path());
        settings_->Language = 1;
        settings_->DateFormat = QStringLiteral("yyyy-mm-dd");
        settings_->TimeFormat = QStringLiteral("hh:nn:ss");
        document_ = std::make_unique<cFile>();
    }
    void TearDown() override {
        document_.reset();
        SetSettings(nullptr);
    }

    // Rows one minute apart from 2013-05-01 12:00; channel c of row r holds
    // value(c, r). Makes every item but the first `items` empty.
    void Fill(int rows, int channels, const std::function<double(int, int)>& value,
              int items = -1) {
        const double start = daytime::Encode({2013, 5, 1, 12, 0, 0, 0});
        for (int r = 0; r < rows; ++r) {
            document_->SetTime(r, start + r / 1440.0);
            for (int c = 0; c < channels; ++c)
                document_->SetValue(c, r, value(c, r));
        }
        document_->SetRowCount(rows);
        document_->SetViewStart(0);
        document_->SetViewEnd(rows > 0 ? rows - 1 : 0);
        if (items >= 0)
            for (int i = items; i < cFile::ItemCount; ++i)
                document_->SetItem(i, ItemEmpty, 0, 0, 0, false, 0);
        document_->CalcRanges();
    }

    cAppSettings& settings() { return *settings_; }
    cFile& document() { return *document_; }

    QTemporaryDir dir_;
    std::unique_ptr<cAppSettings> settings_;
    std::unique_ptr<cFile> document_;
};

inline bool IsWhite(QRgb pixel) {
    return (pixel & 0xFFFFFF) == 0xFFFFFF;
}

// Number of pixels in a column segment that are not white.
inline int InkInColumn(const QImage& image, int x, int top, int bottom) {
    int ink = 0;
    for (int y = std::max(0, top); y <= bottom && y < image.height(); ++y)
        if (!IsWhite(image.pixel(x, y)))
            ++ink;
    return ink;
}
