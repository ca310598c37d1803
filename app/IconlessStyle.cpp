// The look of a run that shows no window: the application's style without its standard icons.
#include "app/IconlessStyle.h"

#include <QIcon>
#include <QPixmap>

QIcon CIconlessStyle::standardIcon(StandardPixmap, const QStyleOption*, const QWidget*) const { return QIcon(); }

QPixmap CIconlessStyle::standardPixmap(StandardPixmap, const QStyleOption*, const QWidget*) const { return QPixmap(); }
