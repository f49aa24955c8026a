/*
 * Builds the about dialog from a painted picture, the program's name, a version label and a flat,
 * underlined button that looks like a link. The button hands a mailto URL with a subject to the
 * desktop. An event filter on the picture and both labels accepts the dialog on a mouse release.
 * The title and name are read again from the texts and settings on each show and activation, so a
 * changed language or name appears without rebuilding the dialog.
 */
#include "app/TAboutForm.h"

#include "settings/Texts.h"
#include "settings/cAppSettings.h"

#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QUrlQuery>
#include <QVBoxLayout>


namespace {

constexpr int PictureWidth = 240;
constexpr int PictureHeight = 96;

// A recording curve over a light grid, the program's picture.
QPixmap Picture() {
    QPixmap pixmap(PictureWidth, PictureHeight);
    pixmap.fill(QColor(0xF4, 0xF7, 0xFB));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0xC8, 0xD4, 0xE3));
    // Grid lines are 24 pixels apart: ten vertical ones at x = 0, 24, …, 216 and four horizontal
    // ones at y = 0, 24, 48, 72.
    for (int x = 0; x < PictureWidth; x += 24)
        painter.drawLine(x, 0, x, PictureHeight);
    for (int y = 0; y < PictureHeight; y += 24)
        painter.drawLine(0, y, PictureWidth, y);
    // Two cubic segments run from (0,70) to the right edge at height 25. Because y grows downward,
    // the curve ends higher than it starts.
    QPainterPath curve(QPointF(0, 70));
    curve.cubicTo(60, 10, 110, 90, 160, 40);
    curve.cubicTo(190, 15, 215, 35, PictureWidth, 25);
    painter.setPen(QPen(QColor(0xC0, 0x30, 0x20), 3));
    painter.drawPath(curve);
    return pixmap;
}

} // namespace

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TAboutForm"));
    mImage = new QLabel(this);
    mImage->setObjectName(QStringLiteral("mImage"));
    mImage->setPixmap(Picture());
    mNameLabel = new QLabel(this);
    mNameLabel->setObjectName(QStringLiteral("mNameLabel"));
    mVersionLabel = new QLabel(VersionText(), this);
    mVersionLabel->setObjectName(QStringLiteral("mVersionLabel"));
    mMailButton = new QPushButton(QString::fromLatin1(SupportAddress), this);
    mMailButton->setObjectName(QStringLiteral("mMailButton"));
    mMailButton->setFlat(true);
    mMailButton->setCursor(Qt::PointingHandCursor);
    QFont link = mMailButton->font();
    link.setUnderline(true);
    mMailButton->setFont(link);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mImage, 0, Qt::AlignHCenter);
    layout->addWidget(mNameLabel, 0, Qt::AlignHCenter);
    layout->addWidget(mVersionLabel, 0, Qt::AlignHCenter);
    layout->addWidget(mMailButton, 0, Qt::AlignHCenter);
    // Only the picture and labels get the filter, so the mail button keeps its own click.
    for (QLabel* label : {mImage, mNameLabel, mVersionLabel})
        label->installEventFilter(this);
    connect(mMailButton, &QPushButton::clicked, this, [this] { mMailButtonClick(); });
    Recaption();
}

QString TAboutForm::VersionText() {
    return QStringLiteral("V. ") + QStringLiteral(REVODE_VERSION);
}

QUrl TAboutForm::MailUrl() {
    QUrl url(QStringLiteral("mailto:") + QLatin1String(SupportAddress));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), QLatin1String(MailSubject));
    // The query goes after the address, giving the form mailto:address?subject=….
    url.setQuery(query);
    return url;
}

void TAboutForm::mMailButtonClick() {
    QDesktopServices::openUrl(MailUrl());
}

void TAboutForm::Recaption() {
    setWindowTitle(Texts::DialogAbout.Get());
    mNameLabel->setText(Settings().AppName);
}

bool TAboutForm::event(QEvent* event) {
    // Show is handled as well as WindowActivate, so the first showing is captioned even if the
    // window is never activated.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)
        Recaption();
    return QDialog::event(event);
}

bool TAboutForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == mImage || watched == mNameLabel || watched == mVersionLabel)) {
        accept();
        // Returning true consumes the release, so the label does not also handle it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
