// What the pages of the drive loggers need in their tests: a main window on
// shared devices whose drives are only the folders the test gives (no mount
// table of the machine), on a virtual clock that lets a simulated VX logger
// act on every write while the driver waits.
#pragma once

#include "app/TMainForm.h"
#include "app/TStatusPanel.h"
#include "app/cWindowList.h"
#include "document/cFile.h"
#include "loggers/LoggerFixtures.h"
#include "loggers/cLoggerDevices.h"
#include "loggers/pages/TLoggerFrame.h"
#include "loggers/pages/cPageFileDialog.h"
#include "settings/cAppSettings.h"
#include "sim/vx/cVXSimulator.h"
#include "transport/cDriveScanner.h"
#include "transport/cSystemPorts.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A virtual clock; the simulated loggers look at their files whenever the
// driver waits.
class cSimulatorTicks final : public cTicks {
public:
    std::uint64_t NowMs() const override { return now_; }
    void SleepMs(std::uint32_t ms) override {
        now_ += ms;
        for (cVXSimulator* logger : loggers)
            logger->Poll();
    }
    std::vector<cVXSimulator*> loggers;

private:
    std::atomic<std::uint64_t> now_{0};
};

class DriveLoggerPage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        settings_ = std::make_unique<cAppSettings>(
            cAppSettings::Paths{QStringLiteral(REVODE_SOURCE_DIR "/data"), dir_.path(), QString()});
        settings_->Language = 1;
        SetSettings(settings_.get());
        devices_ = std::make_unique<cLoggerDevices>(
            std::make_unique<cSystemPorts>(QMap<QString, QString>()), std::make_unique<cEmptyUsb>(),
            ticks_);
        devices_->Drives().SetSources({[] { return QByteArray(); },
                                       [](const MountEntry&) { return QString(); },
                                       [](const MountEntry&) { return false; }});
        cLoggerDevices::SetShared(devices_.get());
        TLoggerFrame::SetQuestion([this](QWidget*, const QString& title, const QString&, bool) {
            questions_ << title;
            return answer_;
        });
    }
    void TearDown() override {
        for (TMainForm* window : cWindowList::Windows()) {
            window->Document().Saved = true;
            window->close();
        }
        window_.reset();
        QCoreApplication::processEvents();
        TLoggerFrame::SetQuestion({});
        cPageFileDialog::SetRunner({});
        cLoggerDevices::SetShared(nullptr);
        SetSettings(nullptr);
    }

    TLoggerFrame& ShowPage(int loggerType) {
        settings_->LoggerType = loggerType;
        window_ = std::make_unique<TMainForm>();
        window_->show();
        loggerType_ = loggerType;
        return *window_->LoggerFrame(loggerType);
    }
    template <typename T> T* Child(const char* name) {
        return window_->LoggerFrame(loggerType_)->findChild<T*>(QString::fromLatin1(name));
    }
    void WaitForPage() {
        window_->LoggerFrame(loggerType_)->WaitForOperation();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
    QString StatusText() const { return window_->StatusPanel()->Text(); }

    QTemporaryDir dir_;
    std::unique_ptr<cAppSettings> settings_;
    cSimulatorTicks ticks_;
    std::unique_ptr<cLoggerDevices> devices_;
    std::unique_ptr<TMainForm> window_;
    int loggerType_ = 0;
    QStringList questions_;
    bool answer_ = true;
};
