// The table grid and the graph surface as a person uses them: moving and
// sizing columns, selecting, scrolling a huge document, Alt + wheel, and
// dragging a zoom rectangle on the graph.
#include "common/base/DayTime.h"
#include "document/cFile.h"
#include "settings/cAppSettings.h"
#include "views/cGraph.h"
#include "views/cTable.h"
#include "views/widgets/TGraphView.h"
#include "views/widgets/TTableGrid.h"

#include "TestSettings.h"
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVariant>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Records the arguments of every emission of one signal.
template <class Object, class... Args> struct Spy {
    // Object and Args are deduced from the member-function pointer, so Spy s(obj, &Class::signal)
    // needs no template arguments. Each argument is decayed to its value type and wrapped in a
    // QVariant, so reference parameters are stored as copies. The lambda captures this, so the Spy
    // must stay where it was built while the object can still emit.
    Spy(Object* object, void (Object::*signal)(Args...)) {
        QObject::connect(object, signal, [this](Args... args) {
            calls.push_back({QVariant::fromValue(std::decay_t<Args>(args))...});
        });
    }
    int count() const { return int(calls.size()); }
    // Only valid after at least one emission; the tests assert the count before reading it.
    const QList<QVariant>& first() const { return calls.front(); }
    std::vector<QList<QVariant>> calls;
};

class GridWidgetTest : public ::testing::Test {
protected:
    // The fixture sets up four items titled A to D and 100 rows one minute (1/1440 day) apart,
    // with the value c*10 + row in each cell so every cell differs. The grid is shown and events
    // are processed so its geometry is laid out before any CellRect position is used.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        settings_ = InstallTestSettings(dir_.path());
        settings_->Language = 1;
        settings_->VisibleColumns = 4;
        settings_->DateFormat = QStringLiteral("yyyy-mm-dd");
        settings_->TimeFormat = QStringLiteral("hh:nn:ss");
        file_ = std::make_unique<cFile>();
        const char* titles[] = {"A", "B", "C", "D"};
        for (int i = 0; i < 4; ++i)
            file_->SetItem(i, ItemChannel, i, 0, 1, true, 0, QString::fromLatin1(titles[i]));
        for (int row = 0; row < 100; ++row) {
            file_->SetTime(row, 45000.0 + row / 1440.0);
            for (int c = 0; c < 4; ++c)
                file_->SetValue(c, row, c * 10 + row);
        }
        file_->SetRowCount(100);
        file_->SetViewEnd(99);
        file_->CalcRanges();
        grid_ = std::make_unique<TTableGrid>();
        grid_->resize(700, 400);
        grid_->SetTable(&table_, file_.get());
        grid_->LoadDocument(true);
        grid_->show();
        QApplication::processEvents();
    }
    // The grid holds raw pointers to table_ and the document, so it goes first. table_ is a plain
    // member and outlives both resets.
    void TearDown() override {
        grid_.reset();
        file_.reset();
        SetSettings(nullptr);
    }

    void Mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = grid_->viewport();
        // A real press or move carries the pressed button in the held buttons, while a release
        // carries none. The event goes to the viewport, where a scroll area receives its mouse
        // input.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
        QMouseEvent event(type, QPointF(pos), target->mapToGlobal(QPointF(pos)), button, held,
                          modifiers);
        QApplication::sendEvent(target, &event);
    }
    void Wheel(int delta, Qt::KeyboardModifiers modifiers) {
        QWidget* target = grid_->viewport();
        const QPointF pos(100, 100);
        // The angle delta is vertical, 120 being one wheel notch, with no pixel delta and a fixed
        // position inside the viewport.
        QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    }
    // Row 0 of the table holds the titles; in these tests columns 1 to 4 show the items A to D.
    QString Title(int column) const { return table_.CellText(column, 0); }

    QTemporaryDir dir_;
    std::unique_ptr<cAppSettings> settings_;
    std::unique_ptr<cFile> file_;
    cTable table_;
    std::unique_ptr<TTableGrid> grid_;
};

TEST_F(GridWidgetTest, DraggingAHeaderMovesTheItemAndItsWidth) {
    // Column 1 (item A) gets width 90 so the test can see the width travel with the item. Dragging
    // its header onto column 3's header emits columnMoved once with (1, 3). Column 1 then has the
    // default width of the item that moved into it.
    grid_->SetColumnWidth(1, 90);
    Spy moved(grid_.get(), &TTableGrid::columnMoved);
    const QPoint from = grid_->CellRect(1, 0).center();
    const QPoint to = grid_->CellRect(3, 0).center();
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    Mouse(QEvent::MouseMove, to, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.first().at(0).toInt(), 1);
    EXPECT_EQ(moved.first().at(1).toInt(), 3);
    // A B C D became B C A D, and the width went along.
    EXPECT_EQ(Title(1) + Title(2) + Title(3) + Title(4), QStringLiteral("BCAD"));
    EXPECT_EQ(grid_->ColumnWidth(3), 90);
    EXPECT_EQ(grid_->ColumnWidth(1), cTable::DefaultColumnWidth);
}

TEST_F(GridWidgetTest, DraggingAHeaderBorderResizesTheColumn) {
    Spy resized(grid_.get(), &TTableGrid::columnResized);
    const QRect cell = grid_->CellRect(2, 1);
    // The point one pixel right of column 2's cell lies on the border. A press there and a 30 px
    // drag widen that column by 30 and emit columnResized once. The unchanged titles show the drag
    // did not count as a header move.
    const QPoint border(cell.right() + 1, cell.center().y());
    Mouse(QEvent::MouseButtonPress, border, Qt::LeftButton);
    Mouse(QEvent::MouseMove, border + QPoint(30, 0), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, border + QPoint(30, 0), Qt::LeftButton);
    EXPECT_EQ(grid_->ColumnWidth(2), cTable::DefaultColumnWidth + 30);
    ASSERT_EQ(resized.count(), 1);
    EXPECT_EQ(Title(2), QStringLiteral("B")); // nothing moved
}

TEST_F(GridWidgetTest, MouseAndKeysSelectRanges) {
    // Dragging from cell (1, 5) to (3, 8) selects columns 1 to 3 and rows 5 to 8. Shift+Down moves
    // only the bottom edge, to 9, keeping the anchor at row 5, and raises the counter. SelectAll
    // covers the four item columns and the 100 data rows, which lie in grid rows 4 to 103.
    Mouse(QEvent::MouseButtonPress, grid_->CellRect(1, 5).center(), Qt::LeftButton);
    Mouse(QEvent::MouseMove, grid_->CellRect(3, 8).center(), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, grid_->CellRect(3, 8).center(), Qt::LeftButton);
    cTableSelection s = grid_->Selection();
    EXPECT_EQ(QRect(QPoint(s.left, s.top), QPoint(s.right, s.bottom)),
              QRect(QPoint(1, 5), QPoint(3, 8)));
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier);
    QApplication::sendEvent(grid_.get(), &down);
    s = grid_->Selection();
    EXPECT_EQ(s.bottom, 9);
    EXPECT_EQ(s.top, 5);
    EXPECT_TRUE(grid_->CounterRaised());
    grid_->SelectAll();
    s = grid_->Selection();
    EXPECT_EQ(QRect(QPoint(s.left, s.top), QPoint(s.right, s.bottom)),
              QRect(QPoint(1, 4), QPoint(4, 103)));
}

TEST_F(GridWidgetTest, RightButtonAsksForTheItemSettings) {
    Spy asked(grid_.get(), &TTableGrid::itemSettingsRequested);
    // A right click in column 2 asks for the settings of item 1, one less than the column. A
    // release alone over column 0 adds no request.
    Mouse(QEvent::MouseButtonPress, grid_->CellRect(2, 6).center(), Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, grid_->CellRect(2, 6).center(), Qt::RightButton);
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.first().at(0).toInt(), 1);
    Mouse(QEvent::MouseButtonRelease, grid_->CellRect(0, 6).center(), Qt::RightButton);
    EXPECT_EQ(asked.count(), 1);
}

TEST_F(GridWidgetTest, AltWheelStepsTheFontWithinItsLimits) {
    Spy stepped(grid_.get(), &TTableGrid::fontStepped);
    // 35 pt is one step below the limit. The first Alt+wheel notch goes to 36 and adds one to the
    // default row height. The second notch is refused and changes nothing, so fontStepped is
    // emitted only for the step that happened.
    QFont font = grid_->font();
    font.setPointSize(35);
    grid_->setFont(font);
    const int height = grid_->DefaultRowHeight();
    Wheel(120, Qt::AltModifier);
    EXPECT_EQ(grid_->font().pointSize(), 36);
    EXPECT_EQ(grid_->DefaultRowHeight(), height + 1);
    Wheel(120, Qt::AltModifier); // at 36: nothing changes
    EXPECT_EQ(grid_->font().pointSize(), 36);
    EXPECT_EQ(grid_->DefaultRowHeight(), height + 1);
    EXPECT_EQ(stepped.count(), 1);

    QFont small = grid_->font();
    int rows = 17;
    small.setPointSize(6);
    // StepFont works on a font and a row height together. From 6 pt it refuses to go down and
    // returns false; going up yields 7 pt and raises the height from 17 to 18.
    EXPECT_FALSE(TTableGrid::StepFont(small, rows, -1));
    EXPECT_TRUE(TTableGrid::StepFont(small, rows, 1));
    EXPECT_EQ(small.pointSize(), 7);
    EXPECT_EQ(rows, 18);

    // Without Alt the wheel scrolls.
    Wheel(-120, Qt::NoModifier);
    // A notch with a negative delta scrolls down by WheelRows from the first data row at
    // HeaderRows.
    EXPECT_EQ(grid_->TopRow(), cTable::HeaderRows + TTableGrid::WheelRows);
}

TEST_F(GridWidgetTest, TenMillionRowsScrollWithTheThumb) {
    // GridRowsFor turns 10,000,000 records into a grid row count. The scroll bar value is the top
    // row minus the header rows, so its maximum puts the top at maximum + HeaderRows, with one
    // topLeftChanged emission for the jump. The counter text ends with the total record count, and
    // a grab of the viewport still gives an image of the viewport's size.
    grid_->SetRowCount(cTable::GridRowsFor(10000000));
    Spy scrolled(grid_.get(), &TTableGrid::topLeftChanged);
    QScrollBar* bar = grid_->verticalScrollBar();
    bar->setValue(bar->maximum());
    EXPECT_EQ(grid_->TopRow(), bar->maximum() + cTable::HeaderRows);
    EXPECT_EQ(scrolled.count(), 1);
    // The last row is on the screen, and the counter says where we are.
    EXPECT_FALSE(grid_->CellRect(0, grid_->RowCount() - 1).isEmpty());
    EXPECT_TRUE(table_.CounterText().endsWith(QStringLiteral(" / 10000000")));
    const QImage shot = grid_->viewport()->grab().toImage();
    EXPECT_EQ(shot.size(), grid_->viewport()->size());
}

TEST_F(GridWidgetTest, GraphViewZoomsToADraggedRectangle) {
    cGraph graph;
    TGraphView view;
    view.resize(800, 500);
    // The view is shown, events are processed and it is painted once before PlotArea is read, so
    // the plot rectangle is the one laid out for 800 x 500.
    view.SetGraph(&graph, file_.get());
    view.show();
    QApplication::processEvents();
    (void)view.grab(); // paints once, as the screen would
    Spy zoomed(&view, &TGraphView::zoomed);
    Spy moved(&view, &TGraphView::cursorMoved);
    Spy settings(&view, &TGraphView::settingsRequested);
    const QRectF plot = graph.PlotArea();
    // The press is at (300, 10) and the release at (100, 100) from the plot's top-left, so x
    // decreases and y increases. RubberBand reports the normalised rectangle: x from the end as
    // left edge, y from the start as top edge.
    const QPoint start = plot.topLeft().toPoint() + QPoint(300, 10);
    const QPoint end = plot.topLeft().toPoint() + QPoint(100, 100); // dragged up-left
    auto send = [&](QEvent::Type type, QPoint pos, Qt::MouseButton button) {
        QMouseEvent event(type, QPointF(pos), view.mapToGlobal(QPointF(pos)), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                          Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(QEvent::MouseMove, end, Qt::LeftButton);
    EXPECT_TRUE(view.RubberBandActive());
    EXPECT_EQ(view.RubberBand(), QRect(QPoint(end.x(), start.y()), QPoint(start.x(), end.y())));
    send(QEvent::MouseButtonRelease, end, Qt::LeftButton);
    EXPECT_FALSE(view.RubberBandActive());
    // The release ends the band and zooms once, and the view range shrinks inside rows 0 to 99.
    // Because the band's top lies 10 px below the plot's top, the first axis maximum falls below
    // the document's. Cursor moves are reported during the drag, and a position in the plot yields
    // cursor text.
    ASSERT_EQ(zoomed.count(), 1);
    EXPECT_GT(graph.ViewStart(), 0);
    EXPECT_LT(graph.ViewEnd(), 99);
    EXPECT_LT(graph.AxisMax(0), file_->GetAxisMax(0));
    EXPECT_GE(moved.count(), 1);
    EXPECT_FALSE(view.CursorText(start).isEmpty());
    // A click undoes the zoom.
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start, Qt::LeftButton);
    EXPECT_EQ(graph.ViewStart(), 0);
    EXPECT_EQ(graph.ViewEnd(), 99);
    // A right press and release asks once for the graph settings.
    send(QEvent::MouseButtonPress, start, Qt::RightButton);
    send(QEvent::MouseButtonRelease, start, Qt::RightButton);
    EXPECT_EQ(settings.count(), 1);
}

} // namespace
