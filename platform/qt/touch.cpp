// SPDX-License-Identifier: GPL-3.0-or-later
// Sizes for a finger: on the touch type every row of a menu, drop-down or list,
// every tab and every push button is at least TouchTarget() high. The controls
// a dialog places itself keep their places.
#include <QApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <algorithm>

#include "platform/qt/runtime.h"

namespace plat {
namespace {

class TouchStyle : public QProxyStyle {
public:
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
        switch (type) {
            case CT_MenuItem: {
                const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
                if (item && item->menuItemType == QStyleOptionMenuItem::Separator) break;
                // The check column grows with the row's height: the text keeps its room.
                const int grown = std::max(TouchTarget() - s.height(), 0);
                s += QSize(grown, grown);
                break;
            }
            case CT_ItemViewItem:
            case CT_TabBarTab:
            case CT_PushButton:
                s.setHeight(std::max(s.height(), TouchTarget()));
                break;
            default:
                break;
        }
        return s;
    }
};

}  // namespace

void InstallTouchStyle() {
    if (TouchTarget() <= 0) return;
    static QPointer<QStyle> installed;
    if (installed && QApplication::style() == installed) return;
    installed = new TouchStyle;
    QApplication::setStyle(installed);
}

}  // namespace plat
