// Shared helpers of the document tests: a settings object in a temporary
// folder, file helpers and the byte-level builders of ZlvBytes.h.
#pragma once

#include "TestSettings.h"

#include "ZlvBytes.h"
#include "settings/cAppSettings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>

namespace fixtures {

// ---- files ----
inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QByteArray ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// A test with its own settings object and a temporary folder.
class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        settings_ = InstallTestSettings(dir_.path());
    }
    void TearDown() override { SetSettings(nullptr); }

    QString Path(const QString& name) const { return dir_.filePath(name); }
    // Names in the temporary folder, to see that no temporary file remains.
    QStringList Entries() const {
        return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    cAppSettings& settings() { return *settings_; }

    QTemporaryDir dir_;
    std::unique_ptr<cAppSettings> settings_;
};

} // namespace fixtures
