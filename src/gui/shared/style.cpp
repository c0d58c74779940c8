#include "gui/shared/style.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleOptionComplex>
#include <QStyleOptionTab>

namespace gui {
namespace {

class FittingStyle : public QProxyStyle {
public:
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                         const QWidget *widget) const override {
        QRect rect = QProxyStyle::subControlRect(control, option, sub, widget);
        if (control != CC_GroupBox || sub != SC_GroupBoxLabel)
            return rect;
        const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
        if (!box || box->text.isEmpty())
            return rect;
        // What drawing the text takes, not the outline of its glyphs.
        const int needed = box->fontMetrics.size(Qt::TextShowMnemonic, box->text).width() + 1;
        if (rect.width() < needed)
            rect.setWidth(qMin(needed, option->rect.right() - rect.left()));
        return rect;
    }

    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        // Half the room beside a tab's caption: with the longer captions on two lines every tab of the window
        // then shows in a window 1024 pixels wide at 150 %, where the tab bar would otherwise hide the last
        // tabs behind its scroll buttons.
        return metric == PM_TabBarTabHSpace ? value / 2 : value;
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contents,
                           const QWidget *widget) const override {
        QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
        // The tab bar makes room for one line of caption; a caption on two lines needs the second too.
        const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option);
        if (type == CT_TabBarTab && tab)
            size.rheight() += tab->text.count(QLatin1Char('\n')) * tab->fontMetrics.lineSpacing();
        return size;
    }
};

} // namespace

void useFittingStyle() {
    if (!dynamic_cast<FittingStyle *>(QApplication::style()))
        QApplication::setStyle(new FittingStyle);
}

} // namespace gui
