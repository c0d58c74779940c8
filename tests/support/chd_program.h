#pragma once

// A started program set up for the hard disk image tab: a disk folder whose path has blanks and shell
// characters, a chosen tools folder, and the form steps a user takes.

#include "support/fakes.h"

class QPushButton;

namespace hdtools {
class ChdmanJob;
}

namespace testing {

class ChdProgram : public TestProgram {
public:
    explicit ChdProgram(const QString &toolsFolder = QStringLiteral("/opt/mame tools"));

    // Picks the type and then the size item, as the user does.
    void select(const QString &type, const QString &sizeItem);
    // Types the name and presses the create button; returns when the chdman run it started has ended.
    void create(const QString &name);
    // Fills source and target name and presses the convert button; returns when the run has ended.
    void convert(const QString &source, const QString &name);
    // Presses the button and waits for the end of the chdman run the press started, if it started one.
    void pressAndWait(QPushButton *button);
    // The tab's chdman run under way, or null.
    hdtools::ChdmanJob *runningJob() const;
    // The image path that a name gives in the disk folder.
    QString image(const QString &name) const;
    // The arguments of the one chdman run so far (fails the test when there was not exactly one).
    QStringList onlyRunArguments() const;
    const FakeDialogs::Box &lastBox() const { return dialogs.boxes.last(); }

    QString diskFolder;
};

} // namespace testing
