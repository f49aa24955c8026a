/*
 * Picks the face for the table and the graph once per process and builds fonts of it: Verdana when
 * the font database lists it in any letter case, otherwise the family Qt resolves for a sans-serif
 * request.
 */
#include "views/ViewFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

QString ViewFontFamily() {
    static const QString family = [] {
        const QString preferred = QStringLiteral("Verdana");
        if (QFontDatabase::families().contains(preferred, Qt::CaseInsensitive))
            return preferred;
        QFont sans(QStringLiteral("Sans Serif"));
        sans.setStyleHint(QFont::SansSerif);
        return QFontInfo(sans).family();
    }();
    return family;
}

QFont MakeViewFont(int pointSize) {
    QFont font(ViewFontFamily());
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(pointSize);
    return font;
}
