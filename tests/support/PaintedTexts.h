// The texts a widget paints, as its painting hands them to the screen.
#pragma once

#include <QStringList>

class QWidget;

/**
 * Paints `widget` and its children once, as the screen would get them, into a device that keeps the text of
 * every text item drawn, and answers those texts in the order drawn. A text appears as it was painted: the
 * cell of an item view as its delegate shortened it to the cell's width.
 */
QStringList PaintedTexts(QWidget& widget);
