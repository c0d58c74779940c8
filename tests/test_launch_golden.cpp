// The command of every configuration of the shared walk, as printed and as started, against the recorded
// file tests/golden/commands.txt; the preview before each launch gives the same arguments. Any change to what reaches
// the emulator shows here as a line of the diff. BRAMBIX_UPDATE_GOLDEN=1 writes the file anew (review the diff before
// committing it).
#include "launch/builder.h"
#include "live/running_machine.h"
#include "support/configuration_walk.h"
#include "support/fakes.h"
#include "support/form_driver.h"
#include "support/test_files.h"
#include "ui_brambix.h"

#include <QComboBox>
#include <QPushButton>
#include <QtTest>

using testing::TestProgram;

namespace {

const QString kGolden = QStringLiteral(BRAMBIX_SOURCE_DIR "/tests/golden/commands.txt");

} // namespace

class LaunchGoldenTest : public QObject {
    Q_OBJECT

private slots:
    void commandsAsRecorded();
};

void LaunchGoldenTest::commandsAsRecorded() {
    TestProgram program;
    program.serialPorts.ports = QStringList{"/dev/ttyS0"};
    Main &window = program.start();
    const QString mame = QStringLiteral("/usr/games/mame");
    testing::prepareWalk(program, mame);

    // The temporary program folder differs from run to run; the recording names it <program>.
    const auto portable = [&](QString text) { return text.replace(program.path(), QStringLiteral("<program>")); };
    QStringList lines;
    testing::walkConfigurations(program, [&](const QString &label) {
        if (testing::sendsTipiCard(window))
            program.dialogs.answers << QMessageBox::Yes;
        program.processes.clearCalls();
        const QStringList preview = window.commandPreview().command.arguments();
        testing::click(program.widget<QPushButton>("buttonlaunch"));
        lines << "# " + label << "cmd " + portable(window.launchBar().lastCommand().line());
        for (const auto &call : program.processes.callsNow()) {
            if (call.spec.program == mame && call.detached) { // not the check's questions to the emulator
                // The script that talks to the running machine comes last, the same for every command.
                const QStringList arguments = call.spec.arguments.mid(0, call.spec.arguments.size() - 2);
                QCOMPARE(call.spec.arguments.mid(arguments.size()),
                         (QStringList{"-autoboot_script", live::scriptPath(program.path())}));
                lines << "args\t" + portable(arguments.join('\t'));
                // What a preview shows is what the launch then starts.
                QCOMPARE(QStringList(call.spec.program) + arguments, preview + QStringList("-verbose"));
            }
        }
    });
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY2(program.dialogs.problems().isEmpty(), qPrintable(program.dialogs.problems().join('\n')));
    const QByteArray text = (lines.join('\n') + '\n').toUtf8();

    if (qEnvironmentVariableIntValue("BRAMBIX_UPDATE_GOLDEN") == 1) {
        QVERIFY(testing::writeTestFile(kGolden, text));
        QSKIP("recorded anew");
    }
    const QStringList recorded = QString::fromUtf8(testing::readTestFile(kGolden)).split('\n');
    const QStringList now = QString::fromUtf8(text).split('\n');
    for (int i = 0; i < qMin(recorded.size(), now.size()); ++i) {
        if (recorded[i] != now[i]) {
            // The label line before the difference names the configuration.
            int label = i;
            while (label > 0 && !now[label].startsWith("# "))
                --label;
            QFAIL(qPrintable(QStringLiteral("%1\nrecorded: %2\nnow:      %3").arg(now[label], recorded[i], now[i])));
        }
    }
    QCOMPARE(now.size(), recorded.size());
}

QTEST_MAIN(LaunchGoldenTest)
#include "test_launch_golden.moc"
