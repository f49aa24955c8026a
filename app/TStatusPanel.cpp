/*
 * Paints the status bar panel itself. The setters store the status text or the cursor entries and
 * ask for a repaint only when the drawn content changes. paintEvent then draws either the text or
 * the read-out.
 */
#include "app/TStatusPanel.h"

#include <QFontMetrics>
#include <QPainter>

TStatusPanel::TStatusPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mStatusPanel"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TStatusPanel::SetText(const QString& text) {
    if (text == text_)
        return;
    text_ = text;
    update();
}

void TStatusPanel::SetCursorValues(const QList<Entry>& entries) {
    // Entries are stored even while the read-out is hidden, so they are current when it is
    // switched on; only the repaint is skipped.
    entries_ = entries;
    if (showCursorValues_)
        update();
}

void TStatusPanel::SetShowCursorValues(bool show) {
    if (show == showCursorValues_)
        return;
    showCursorValues_ = show;
    update();
}

QSize TStatusPanel::sizeHint() const {
    return {200, fontMetrics().height() + 4};
}

void TStatusPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    // Places the baseline so the glyph box between ascent and descent sits centred in the panel's
    // height.
    const int baseline = (height() + metrics.ascent() - metrics.descent()) / 2;
    painter.setPen(palette().color(QPalette::WindowText));
    if (!showCursorValues_) {
        painter.drawText(0, baseline, text_);
        return;
    }
    if (entries_.isEmpty())
        return;
    int x = 0;
    // The first entry is the time and is drawn without a colour bar.
    painter.drawText(x, baseline, entries_.first().text);
    x += metrics.horizontalAdvance(entries_.first().text) + GapAfterTime;
    for (qsizetype i = 1; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        // The bar leaves 2 pixels free above and below; its text starts TextAfterMark pixels from
        // the bar's left edge.
        painter.fillRect(x, 2, MarkWidth, height() - 4, entry.colour);
        const int textX = x + TextAfterMark;
        painter.drawText(textX, baseline, entry.text);
        x = textX + metrics.horizontalAdvance(entry.text) + GapAfterEntry;
    }
}
