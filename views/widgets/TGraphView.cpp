/*
 * Shows the picture a cGraph keeps and turns mouse input into zoom, cursor and settings requests.
 * A left press starts a rubber band, moves stretch it and repaint only the overlay, and the left
 * release prepares the graph for this widget, zooms it and emits zoomed. Every move emits
 * cursorMoved; a right release emits settingsRequested. Without a graph the widget paints white,
 * and print and copy return false.
 */
#include "views/widgets/TGraphView.h"

#include "document/cFile.h"
#include "views/cGraph.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

TGraphView::TGraphView(QWidget* parent) : QWidget(parent) {
    // Mouse tracking makes cursorMoved fire even with no button held.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(64, 64);
}

// The graph is prepared only when both graph and document are set; either may be null to detach
// the view.
void TGraphView::SetGraph(cGraph* graph, const cFile* document) {
    graph_ = graph;
    document_ = document;
    if (graph_ && document_)
        graph_->Prepare(document_, this, width(), height(), true);
    update();
}

void TGraphView::Refresh() {
    if (graph_)
        graph_->LoadView();
    update();
}

// Normalises the two points, e.g. press (50, 40) and mouse (10, 90) give the rectangle from (10,
// 40) to (50, 90).
QRect TGraphView::RubberBand() const {
    return QRect(
        QPoint(std::min(bandStart_.x(), bandEnd_.x()), std::min(bandStart_.y(), bandEnd_.y())),
        QPoint(std::max(bandStart_.x(), bandEnd_.x()), std::max(bandStart_.y(), bandEnd_.y())));
}

QString TGraphView::CursorText(const QPoint& pos) const {
    return graph_ ? graph_->CursorText(pos.x(), width()) : QString();
}

// The graph comes from the picture the renderer keeps; the rubber band is
// drawn over it, so dragging it costs no new graph.
void TGraphView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (graph_)
        painter.drawImage(QPoint(0, 0), graph_->ScreenPicture(*this, width(), height()));
    else
        painter.fillRect(rect(), Qt::white);
    if (banding_) {
        // A dotted rectangle that shows on white and on the curves alike.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(RubberBand());
    }
}

void TGraphView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    banding_ = true;
    // Start and end begin equal, so a click without movement yields a zero-size band.
    bandStart_ = bandEnd_ = event->position().toPoint();
    update();
}

void TGraphView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (banding_) {
        bandEnd_ = pos;
        update();
    }
    emit cursorMoved(pos);
}

void TGraphView::mouseReleaseEvent(QMouseEvent* event) {
    // The right button is handled first and leaves an active band untouched.
    if (event->button() == Qt::RightButton) {
        emit settingsRequested(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton || !banding_)
        return;
    bandEnd_ = event->position().toPoint();
    banding_ = false;
    const QRect band = RubberBand();
    if (graph_) {
        // Zoom works on the canvas last painted: make sure it is this one.
        graph_->Prepare(document_, this, width(), height(), false);
        graph_->Zoom(band.left(), band.top(), band.right(), band.bottom());
    }
    update();
    // zoomed is emitted even without a graph.
    emit zoomed(band);
}

bool TGraphView::Print(QWidget* dialogParent) {
    if (!graph_)
        return false;
    // Landscape by default; the dialog offers no "selection" range.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, dialogParent ? dialogParent : this);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const bool ok = graph_->Print(printer);
    update();
    return ok;
}

bool TGraphView::CopyToClipboard() {
    return graph_ && graph_->CopyToClipboard(width(), height());
}
