/*
 * Puts the program's dialog interface on top of Qt's own message boxes, input box and file
 * choosers, and hands it out with the other services. Each call is modal and returns the user's
 * answer directly. The message boxes are built on the stack, given their buttons, passed through
 * scrollLongText and then run; that order matters, because the text is measured and moved before
 * the box is shown. The two calls with free button labels share runChoice, which answers with a
 * position in the caller's list.
 */
#include "gui/dialogs/dialogs.h"

#include "install/network.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

namespace gui {
namespace {

// A box's text taller than half its screen would make the box taller than the screen (a check of a full
// expansion box without its ROM files names dozens of sets): the text scrolls in the box instead.
void scrollLongText(QMessageBox &box) {
    // This is the object name Qt gives the text label inside its message box. If the label or the
    // grid cannot be found, the box is left as Qt made it.
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    const QScreen *screen = box.parentWidget() ? box.parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!label || !grid || !screen)
        return;
    const int room = screen->availableGeometry().height() / 2;
    // Within the widest a box makes itself (the screen less 480, at most 1000), less its icon and margins.
    const int widest = qMin(screen->availableGeometry().width() - 480, 1000) - 120;
    // About 80 average characters, but no more than the box can offer: a screen 1280 pixels wide
    // gives min(800, 1000) - 120 = 680, one of 1920 gives 880.
    const int width = qMin(label->fontMetrics().averageCharWidth() * 80, widest);
    // heightForWidth gives a useful height only for a label that wraps, so wrapping is switched on
    // before measuring.
    label->setWordWrap(true);
    const int height = label->heightForWidth(width);
    if (height <= room)
        return;
    int row = 0, column = 0, rows = 1, columns = 1;
    // The cell and its spans must be read while the label is still in the grid; the scroll area
    // then takes exactly that place.
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
    grid->removeWidget(label);
    auto *area = new QScrollArea(&box);
    area->setObjectName(QStringLiteral("boxTextArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    // The scroll area takes ownership of the label, and the box owns the area.
    area->setWidget(label);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Keeping the bar permanently visible makes its width a fixed amount, which can be taken off
    // the label's width below.
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setMinimumSize(width, room);
    label->setMinimumWidth(width - area->verticalScrollBar()->sizeHint().width());
    grid->addWidget(area, row, column, rows, columns);
}

class QtDialogs : public Dialogs {
public:
    QMessageBox::StandardButton ask(QWidget *parent, Icon icon, const QString &title, const QString &text,
                                    QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton) override {
        QMessageBox box(iconOf(icon), title, text, buttons, parent);
        box.setTextFormat(Qt::AutoText);
        box.setDefaultButton(defaultButton);
        scrollLongText(box);
        box.exec();
        // No button is reported when the box was closed without one; that becomes NoButton instead
        // of a lookup with null.
        auto *clicked = box.clickedButton();
        return clicked ? box.standardButton(clicked) : QMessageBox::NoButton;
    }
    bool getText(QWidget *parent, const QString &title, const QString &label, QString *text) override {
        // `text` is both the initial value and the result. On cancel Qt returns an empty string,
        // which overwrites it, so a caller has to look at the return value first and keep its own
        // copy if it needs the old text.
        bool ok = false;
        *text = QInputDialog::getText(parent, title, label, QLineEdit::Normal, *text, &ok);
        return ok;
    }
    QString getOpenFileName(QWidget *parent, const QString &title, const QString &dir,
                            const QString &filter = QString()) override {
        return QFileDialog::getOpenFileName(parent, title, dir, filter);
    }
    QStringList getOpenFileNames(QWidget *parent, const QString &title, const QString &dir,
                                 const QString &filter = QString()) override {
        return QFileDialog::getOpenFileNames(parent, title, dir, filter);
    }
    QString getSaveFileName(QWidget *parent, const QString &title, const QString &dir, const QString &filter,
                            bool confirmOverwrite = true) override {
        return QFileDialog::getSaveFileName(parent, title, dir, filter, nullptr,
                                            confirmOverwrite ? QFileDialog::Options()
                                                             : QFileDialog::DontConfirmOverwrite);
    }
    QString getExistingDirectory(QWidget *parent, const QString &title, const QString &dir) override {
        return QFileDialog::getExistingDirectory(parent, title, dir);
    }
    int choose(QWidget *parent, Icon icon, const QString &title, const QString &text, const QStringList &buttons,
               int defaultIndex, int escapeIndex) override {
        QMessageBox box(iconOf(icon), title, text, QMessageBox::NoButton, parent);
        // A stay index of -1 matches no button, so each of them closes the box.
        return runChoice(box, buttons, defaultIndex, escapeIndex, -1, {});
    }
    int chooseStaying(QWidget *parent, Icon icon, const QString &title, const QString &text, const QStringList &buttons,
                      int stayIndex, const std::function<void(QWidget *)> &stay, int defaultIndex,
                      int escapeIndex) override {
        QMessageBox box(iconOf(icon), title, text, QMessageBox::NoButton, parent);
        // Lets the user mark and copy the text while the box stays open.
        box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        return runChoice(box, buttons, defaultIndex, escapeIndex, stayIndex, stay);
    }

private:
    // Adds the buttons and runs the box; the index of the button that closed it, or -1.
    static int runChoice(QMessageBox &box, const QStringList &buttons, int defaultIndex, int escapeIndex, int stayIndex,
                         const std::function<void(QWidget *)> &stay) {
        // Filled in the order of the labels, so a position here is the index the caller knows.
        QList<QAbstractButton *> added;
        for (const QString &label : buttons)
            added << box.addButton(label, QMessageBox::ActionRole);
        // An index outside the list, such as -1, leaves the choice of default button to Qt; the
        // escape button below works the same way.
        if (defaultIndex >= 0 && defaultIndex < added.size())
            box.setDefaultButton(qobject_cast<QPushButton *>(added[defaultIndex]));
        if (escapeIndex >= 0 && escapeIndex < added.size())
            box.setEscapeButton(added[escapeIndex]);
        if (stayIndex >= 0 && stayIndex < added.size()) {
            // The box closes on the button's click signal; without that connection the button only acts.
            QAbstractButton *staying = added[stayIndex];
            // Must come after addButton, which makes the connection being removed. The box then no
            // longer records this click as its answer. `stay` can be captured by reference because
            // exec returns before the caller's function object goes away.
            QObject::disconnect(staying, &QAbstractButton::clicked, nullptr, nullptr);
            QObject::connect(staying, &QAbstractButton::clicked, &box, [&box, &stay] { stay(&box); });
        }
        scrollLongText(box);
        box.exec();
        // If no button closed the box, clickedButton is null, which is not in the list, and
        // indexOf gives -1.
        return added.indexOf(box.clickedButton());
    }
    static QMessageBox::Icon iconOf(Icon icon) {
        // Indexed by the value of Icon, so the entries must follow the order of its enumerators,
        // and a new enumerator needs an entry here.
        static const QMessageBox::Icon icons[] = {QMessageBox::Information, QMessageBox::Warning, QMessageBox::Critical,
                                                  QMessageBox::Question};
        return icons[static_cast<int>(icon)];
    }
};

} // namespace

Services realServices() {
    // The returned Services holds plain pointers to these two objects, so they are static and
    // outlive each copy of it; repeated calls share them.
    static QtDialogs dialogs;
    static const Waits waits;
    Services services;
    // Assigns just the base part of the object; the members set below belong to the derived one.
    static_cast<host::Services &>(services) = host::realServices();
    services.dialogs = &dialogs;
    services.waits = &waits;
    services.network = &install::networkOnFirstUse();
    return services;
}

} // namespace gui
