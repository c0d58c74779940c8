#pragma once

// The catalog's part of the screenshot tools: opened from a floppy row, files added through Add Files.

#include "gui/dialogs/disk_catalog_dialog.h"
#include "support/fakes.h"
#include "support/form_driver.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <cstdio>

// Clicks `catalog`, adds `files` (one a line) through the dialog with their TI names asked answered by `names`,
// prints READY with the dialog's status line, keeps it up for `seconds` and closes it.
inline void addThroughCatalog(testing::TestProgram &p, QPushButton *catalog, const QString &files,
                              const QStringList &names, int seconds) {
    QTimer::singleShot(300, [&p, files, names, seconds] {
        auto *dialog = p.window->findChild<gui::DiskCatalogDialog *>("diskCatalogDialog");
        if (!dialog)
            qFatal("the catalog did not open");
        p.dialogs.fileAnswers << files;
        for (const QString &name : names)
            p.dialogs.textAnswers << name;
        dialog->findChild<QPushButton *>("buttonaddfiles")->click();
        if (!QTest::qWaitFor([dialog] { return !dialog->isBusy(); }, 30000))
            qFatal("the files were not added");
        QTest::qWait(300);
        std::printf("READY %s\n", qPrintable(dialog->findChild<QLabel *>("catalogStatus")->text()));
        std::fflush(stdout);
        QTest::qWait(seconds * 1000);
        dialog->reject();
    });
    testing::click(catalog);
}
