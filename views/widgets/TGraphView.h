// The graph page's drawing surface: shows the picture a cGraph keeps of
// itself, lets the user drag a rubber band over it to zoom (a click undoes
// the zoom), and reports the mouse position so that the window can show the
// values under the cursor.
#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>

class cFile;
class cGraph;

class TGraphView : public QWidget {
    Q_OBJECT
public:
    explicit TGraphView(QWidget* parent = nullptr);

    // The renderer (not owned), prepared for this widget and loaded from
    // the document.
    void SetGraph(cGraph* graph, const cFile* document);
    cGraph* Graph() const { return graph_; }

    // Reloads the row window and axis ranges from the document (discarding
    // any zoom) and repaints: after track-bar moves and document changes.
    void Refresh();

    // The values under a point, for the status bar.
    QString CursorText(const QPoint& pos) const;

    // Asks for a printer with the print dialog and prints the graph on one
    // page; false when cancelled or nothing could be printed.
    bool Print(QWidget* dialogParent = nullptr);
    // The graph as shown, as a bitmap on the clipboard.
    bool CopyToClipboard();

    bool RubberBandActive() const { return banding_; }
    // The band spanned by the press point and the mouse, left <= right and
    // top <= bottom.
    QRect RubberBand() const;

signals:
    // The graph has zoomed into (or, for a rectangle under 4 pixels, reset
    // from) this normalised rectangle and repainted.
    void zoomed(const QRect& rectangle);
    // The mouse moved over the graph; ask CursorText / cGraph::CursorValues.
    void cursorMoved(const QPoint& position);
    // The right button was released: the graph settings dialog.
    void settingsRequested(const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    cGraph* graph_ = nullptr;
    const cFile* document_ = nullptr;
    bool banding_ = false;
    QPoint bandStart_;
    QPoint bandEnd_;
};
