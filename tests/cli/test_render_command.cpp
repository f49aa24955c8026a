// revode-cli render run as a process on a demonstration recording.
#include "CliRunner.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

using namespace clitest;

// Each test gets a demo.zlv written by revode-cli demo, using the same defaults.ini that the
// render runs are given.
class RenderCommand : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ini_ = dir_.filePath("defaults.ini");
        QFile ini(ini_);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // Language and time format are fixed in the ini, and this file is passed as --ini to every
        // run here.
        ini.write("[App]\nLanguage=1\nTimeFormat=hh:nn:ss\n");
        ini.close();
        data_ = dir_.filePath("demo.zlv");
        const CliRun demo = RunCli({"demo", "-o", data_, "--ini", ini_});
        ASSERT_EQ(demo.status, 0) << demo.err.toStdString();
    }
    // Share of pixels in a rectangle that are neither white nor near-white.
    static double Ink(const QImage& image, const QRect& area) {
        int ink = 0;
        // Rows and columns run from top to bottom and left to right inclusive; a pixel with qGray
        // below 200 counts as ink.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                ink += qGray(image.pixel(x, y)) < 200;
        // The result is a share of the area, e.g. 0.02 means 2 % of the pixels.
        return double(ink) / (area.width() * area.height());
    }

    QTemporaryDir dir_;
    QString ini_;
    QString data_;
};

TEST_F(RenderCommand, PaintsGraphAndTableIntoPngs) {
    const QString graphPng = dir_.filePath("graph.png");
    CliRun run = RunCli(
        {"render", data_, "--view", "graph", "-o", graphPng, "--size", "900x500", "--ini", ini_});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QImage graph(graphPng);
    // --size WxH sets the picture size exactly.
    ASSERT_EQ(graph.size(), QSize(900, 500));
    // Curves, grid and labels: some ink, mostly white paper.
    const double ink = Ink(graph, graph.rect());
    // Ink between 2 % and 50 % rejects both an empty picture and a mostly dark one.
    EXPECT_GT(ink, 0.02);
    EXPECT_LT(ink, 0.5);

    const QString tablePng = dir_.filePath("table.png");
    run = RunCli({"render", data_, "--view", "table", "-o", tablePng, "--ini", ini_});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QImage table(tablePng);
    ASSERT_EQ(table.size(), QSize(1280, 800)); // the default size
    // The demonstration file has a coloured table: value cells are not white.
    EXPECT_NE(table.pixel(200, 300) & 0xFFFFFF, 0xFFFFFFu);
}

// Usage errors must give status 2; an unreadable input or an output in a folder that does not
// exist must give status 1.
TEST_F(RenderCommand, RejectsBadUsageAndUnreadableFiles) {
    const QString png = dir_.filePath("x.png");
    const struct {
        QStringList args;
        int status;
    } cases[] = {
        {{"render", data_, "-o", png}, 2},                    // no view
        {{"render", data_, "--view", "chart", "-o", png}, 2}, // unknown view
        {{"render", data_, "--view", "graph"}, 2},            // no output
        {{"render", data_, "--view", "graph", "-o", png, "--size", "10x10"}, 2},
        {{"render", data_, "--view", "graph", "-o", png, "--size", "wide"}, 2},
        {{"render", dir_.filePath("missing.zlv"), "--view", "graph", "-o", png}, 1},
        {{"render", data_, "--view", "graph", "-o", dir_.filePath("no/such/dir/x.png")}, 1},
    };
    for (const auto& c : cases) {
        // --ini is appended after each case's own arguments.
        const CliRun run = RunCli(c.args + QStringList{"--ini", ini_});
        EXPECT_EQ(run.status, c.status) << c.args.join(' ').toStdString();
        EXPECT_FALSE(run.err.isEmpty());
    }
    // None of the failing runs may leave x.png behind.
    EXPECT_FALSE(QFile::exists(png));
}

} // namespace
