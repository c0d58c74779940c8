// The channel to a running MAME and the object that stands for it: the reader of its reports, the boot
// check, and the real MAME (BRAMBIX_MAME names another release) on stand-in ROMs, its drives changed while
// it runs and its own image list read back.

#include "live/boot_check.h"
#include "live/running_machine.h"
#include "support/live_mame.h"
#include "support/small_disk.h"
#include "support/stand_in_roms.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString mame = qEnvironmentVariable("BRAMBIX_MAME", QStringLiteral("/usr/games/mame"));
constexpr int patienceMs = testing::mamePatienceMs;

const QByteArray helloOf4a = "brambix-live 1\n"
                             "notifier register_frame_done\n"
                             "paused 0\n"
                             "pid 4242\n"
                             "image\t:ioport:peb:slot8:tifdc:0:525dd\tflop1\t/d/a.dsk\n"
                             "image\t:ioport:peb:slot8:tifdc:1:525dd\tflop2\t\n"
                             "card\t:ioport\tpeb\n"
                             "card\t:ioport:peb:slot8\ttifdc\n"
                             "card\t:ioport:peb:slot8:tifdc:0\t525dd\n";

QStringList tiWithDisks(const QStringList &extra = {}) {
    return QStringList{"mame", "ti99_4a", "-ioport", "peb", "-ioport:peb:slot8", "tifdc"} + extra;
}

void makeDisk(const QString &path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(92160)); // single-sided, single density, 40 tracks
}

// What the reply says the drive holds; a drive it does not name is said so.
QString held(const live::Reply &reply, const QString &brief) {
    const live::Image *image = reply.machine.image(brief);
    return image ? image->file : "(no drive " + brief + ")";
}

QByteArray contents(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The process's state letter in /proc ('T' once stopped).
char processState(qint64 pid) {
    QFile stat(QString("/proc/%1/stat").arg(pid));
    const QByteArray line = stat.open(QIODevice::ReadOnly) ? stat.readAll() : QByteArray();
    const int end = line.lastIndexOf(')'); // after the program's name, which may hold blanks
    return end > 0 && end + 2 < line.size() ? line[end + 2] : '?';
}

// A signal to MAME by its process number; a stop is waited for, so nothing is taken after it is sent.
void signal(testing::LiveMame &run, int number) {
    const qint64 pid = run.machine().machine().pid;
    QVERIFY(pid > 1);
    QCOMPARE(::kill(pid_t(pid), number), 0);
    if (number == SIGSTOP)
        QTRY_COMPARE(processState(pid), 'T');
}

} // namespace

class LiveMachineTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void reader_data();
    void reader();
    void bootCheck_data();
    void bootCheck();
    void script();
    void channelIsPrivate();
    void endsWhileAsked();
    void drivesAndControls();
    void bootCheckOfRealMachines_data();
    void bootCheckOfRealMachines();
    void killedWhileAsked();
    void notAnsweringInTime();
    void fullDiskWhileSaving();

private:
    // A TI-99/4A with its disk controller and disks a.dsk and b.dsk in `folder`, running on stand-in ROMs.
    std::unique_ptr<testing::LiveMame> startTi(const QString &folder, const QStringList &options);
    QTemporaryDir m_folder;
    QString m_version;
};

void LiveMachineTest::initTestCase() {
    QVERIFY(m_folder.isValid());
    QDir().mkpath(m_folder.path() + "/temp");
}

void LiveMachineTest::reader_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("refusal"); // empty: read
    const QByteArray head = "brambix-live 1\nid 7\nok\n";
    QTest::newRow("hello") << helloOf4a << "";
    QTest::newRow("reply") << head + "image\t:cassette1\tcass1\t/a b/é.wav\n"
                           << "";
    QTest::newRow("error with MAME's words") << QByteArray("brambix-live 1\nid 7\nerror No such file\n") << "";
    QTest::newRow("another program's file") << QByteArray("hello\n") << "line 1";
    QTest::newRow("cut short") << helloOf4a.chopped(3) << "not a whole report";
    QTest::newRow("empty") << QByteArray() << "not a whole report";
    QTest::newRow("not UTF-8") << head + "image\t:c\tcass1\t\xff\xfe\n"
                               << "not UTF-8";
    QTest::newRow("escape in a file name") << head + "image\t:c\tcass1\t\x1b[2J\n"
                                           << "control character";
    QTest::newRow("bidi override") << head + "image\t:c\tcass1\ta\u202eb\n"
                                   << "control character";
    QTest::newRow("tag not a tag") << head + "image\tc; rm\tcass1\t\n"
                                   << "image line";
    QTest::newRow("image twice") << head + "image\t:a\tflop1\t\nimage\t:b\tflop1\t\n"
                                 << "named twice";
    QTest::newRow("slot twice") << head + "card\t:s\ta\ncard\t:s\tb\n"
                                << "named twice";
    QTest::newRow("unknown line") << head + "run /bin/sh\n"
                                  << "unknown line";
    QTest::newRow("id late") << QByteArray("brambix-live 1\npaused 0\nid 3\nok\n") << "out of place";
    QTest::newRow("id without answer") << QByteArray("brambix-live 1\nid 3\n") << "without its answer";
    QTest::newRow("huge id") << QByteArray("brambix-live 1\nid 99999999999\nok\n") << "out of place";
    QTest::newRow("negative pid") << head + "pid -1\n"
                                  << "process number";
    QTest::newRow("too long") << head + QByteArray(live::maxReplyBytes, 'a') + "\n"
                              << "longer than";
}

void LiveMachineTest::reader() {
    QFETCH(QByteArray, data);
    QFETCH(QString, refusal);
    live::Reply reply;
    QString why;
    const bool read = live::readReply(data, &reply, &why);
    if (refusal.isEmpty()) {
        QVERIFY2(read, qPrintable(why));
    } else {
        QVERIFY(!read);
        QVERIFY2(why.contains(refusal), qPrintable(why));
    }
}

void LiveMachineTest::bootCheck_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("differences");
    QTest::newRow("matches") << tiWithDisks({"-flop1", "/d/a.dsk"}) << QStringList();
    QTest::newRow("drive empty") << tiWithDisks({"-flop1", "/d/a.dsk", "-flop2", "/d/games.dsk"})
                                 << QStringList{"flop2 holds nothing, not games.dsk"};
    QTest::newRow("other image") << tiWithDisks({"-flop1", "/d/b.dsk"}) << QStringList{"flop1 holds a.dsk, not b.dsk"};
    QTest::newRow("other card") << QStringList{"mame", "ti99_4a", "-ioport", "peb", "-ioport:peb:slot8",
                                               "hfdc", "-flop1",  "/d/a.dsk"}
                                << QStringList{"ioport:peb:slot8 holds tifdc, not hfdc"};
    QTest::newRow("other drive type") << tiWithDisks({"-ioport:peb:slot8:tifdc:0", "35dd", "-flop1", "/d/a.dsk"})
                                      << QStringList{"ioport:peb:slot8:tifdc:0 holds 525dd, not 35dd"};
    QTest::newRow("no such slot") << tiWithDisks({"-ioport:peb:slot3", "rs232", "-flop1", "/d/a.dsk"})
                                  << QStringList{"MAME built no slot ioport:peb:slot3 for rs232"};
    QTest::newRow("no such drive") << tiWithDisks({"-flop1", "/d/a.dsk", "-flop3", "/d/c.dsk"})
                                   << QStringList{"MAME built no drive flop3 for c.dsk"};
    QTest::newRow("other options pass") << tiWithDisks({"-flop1", "/d/a.dsk", "-ui_active", "-natural", "-bios", "x"})
                                        << QStringList();
}

void LiveMachineTest::bootCheck() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, differences);
    live::Reply hello;
    QVERIFY(live::readReply(helloOf4a, &hello, nullptr));
    QCOMPARE(live::bootDifferences(arguments, hello.machine), differences);
    const QString text = live::bootCheckText("TI-99/4A", differences);
    QVERIFY(text.startsWith(differences.isEmpty() ? "The running TI-99/4A is the machine on the form"
                                                  : "The running TI-99/4A differs from the form: "));
}

void LiveMachineTest::script() {
    // The launch adds the script in place of a user's own, which the script then runs.
    QString user;
    const QStringList arguments =
        live::withScript({"mame", "ti99_4a", "-autoboot_script", "/u/mine.lua", "-verbose"}, "/p", &user);
    QCOMPARE(arguments, (QStringList{"mame", "ti99_4a", "-verbose", "-autoboot_script", "/p/temp/brambix-live.lua"}));
    QCOMPARE(user, QString("/u/mine.lua"));
    QString error;
    QVERIFY2(live::writeScript(m_folder.path(), &error), qPrintable(error));
    QFile file(live::scriptPath(m_folder.path()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.contains("BRAMBIX_LIVE") && text.contains("dofile"));
}

void LiveMachineTest::channelIsPrivate() {
    QString error;
    std::unique_ptr<live::Channel> channel = live::Channel::open({m_folder.path() + "/temp"}, &error);
    QVERIFY2(channel, qPrintable(error));
    const QString folder = channel->folder();
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(folder).constData(), &info), 0);
    QCOMPARE(int(info.st_mode & 0777), 0700);
    QVERIFY(channel->putRequest("1\tstate\n", &error));
    QVERIFY(channel->hasRequest());
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"request"}); // no scratch file left
    channel.reset();
    QVERIFY(!QFileInfo::exists(folder));

    // A runtime folder open to others is passed over for the program's own.
    QDir().mkpath(m_folder.path() + "/open");
    QFile::setPermissions(m_folder.path() + "/open", QFileDevice::Permissions(0x7777));
    QCOMPARE(live::channelBases(m_folder.path() + "/open", "/p"), QStringList{"/p/temp"});
    QVERIFY(live::channelBases("", "/p") == QStringList{"/p/temp"});
}

void LiveMachineTest::endsWhileAsked() {
    QString error;
    std::unique_ptr<live::Channel> channel = live::Channel::open({m_folder.path() + "/temp"}, &error);
    QVERIFY(channel);
    const QString folder = channel->folder();
    live::RunningMachine machine("TI-99/4A", std::move(channel));
    QStringList answers;
    machine.setDrive("flop2", "/d/b.dsk", [&](const live::Reply &r) { answers << r.error; });
    // The script has not said hello yet: the request waits, and MAME ends before it ever answers.
    QTest::qWait(30);
    QVERIFY(answers.isEmpty());
    QSignalSpy ended(&machine, &live::RunningMachine::ended);
    machine.processEnded();
    QCOMPARE(answers, QStringList{"MAME ended before it answered"});
    QCOMPARE(ended.count(), 1);
    QVERIFY(!QFileInfo::exists(folder));
    machine.request({"pause"}, [&](const live::Reply &r) { answers << r.error; });
    QCOMPARE(answers.last(), QString("MAME has ended"));

    // A hello that is not the script's makes the channel useless, and says why.
    channel = live::Channel::open({m_folder.path() + "/temp"}, &error);
    QFile hostile(channel->folder() + "/hello");
    QVERIFY(hostile.open(QIODevice::WriteOnly));
    hostile.write("brambix-live 1\nimage\t:x\tflop1\t\x1b]0;owned\x07\n");
    hostile.close();
    live::RunningMachine other("TI-99/4A", std::move(channel));
    QString refusal;
    other.request({"pause"}, [&](const live::Reply &r) { refusal = r.error; });
    QTRY_VERIFY_WITH_TIMEOUT(!refusal.isEmpty(), 10000);
    QVERIFY2(refusal.contains("unreadable"), qPrintable(refusal));
    QVERIFY(!other.isReady());
}

void LiveMachineTest::drivesAndControls() {
    const QString folder = m_folder.path() + "/drives";
    QDir().mkpath(folder);
    for (const char *disk : {"a.dsk", "b.dsk", "c.dsk"})
        makeDisk(folder + "/" + QString(disk));
    const QStringList machine = tiWithDisks({"-flop1", folder + "/a.dsk"});
    QString error;
    QVERIFY2(testing::makeStandInRoms(mame, machine.mid(1), folder + "/roms", &error), qPrintable(error));

    std::unique_ptr<testing::LiveMame> started = testing::startLiveMame(mame, folder, machine);
    QVERIFY(started);
    testing::LiveMame &run = *started;
    const live::MachineReport &built = run.machine().machine();
    qInfo("%s: notifier %s", qPrintable(mame), qPrintable(built.notifier));
    QVERIFY(!built.notifier.isEmpty() && built.notifier != "none");
    // The boot check: the machine matches its command; a planted difference is named.
    QCOMPARE(live::bootDifferences(run.arguments, built), QStringList());
    QStringList planted = run.arguments;
    planted[planted.indexOf(folder + "/a.dsk")] = folder + "/c.dsk";
    QCOMPARE(live::bootDifferences(planted, built), QStringList{"flop1 holds a.dsk, not c.dsk"});

    // Chosen, changed and cleared: each answer is MAME's own image list after the change, and a fresh
    // question to MAME says the same.
    live::Reply reply = run.setDrive("flop2", folder + "/b.dsk");
    QVERIFY2(reply.ok, qPrintable(reply.error + run.log()));
    QCOMPARE(held(reply, "flop2"), folder + "/b.dsk");
    reply = run.setDrive("flop1", folder + "/c.dsk");
    QVERIFY2(reply.ok, qPrintable(reply.error));
    reply = run.setDrive("flop2", QString());
    QVERIFY2(reply.ok, qPrintable(reply.error));
    reply = run.ask({"state"});
    QVERIFY(reply.ok);
    QCOMPARE(held(reply, "flop1"), folder + "/c.dsk");
    QCOMPARE(held(reply, "flop2"), QString());

    // A drive that refuses an image says so in MAME's words and keeps what it held.
    reply = run.setDrive("flop1", folder + "/missing.dsk");
    QVERIFY(!reply.ok);
    QVERIFY(reply.error.startsWith("MAME"));
    QCOMPARE(held(reply, "flop1"), folder + "/c.dsk");

    // The controls.
    reply = run.ask({"pause"});
    QVERIFY(reply.ok && reply.machine.paused);
    reply = run.ask({"resume"});
    QVERIFY(reply.ok && !reply.machine.paused);
    const QString state = folder + "/states/ti99_4a.sta";
    QDir().mkpath(folder + "/states");
    reply = run.ask({"savestate", state});
    QVERIFY2(reply.ok, qPrintable(reply.error));
    QVERIFY(QFileInfo(state).size() > 0);
    reply = run.ask({"loadstate", state});
    QVERIFY2(reply.ok, qPrintable(reply.error));
    reply = run.ask({"loadstate", folder + "/states/none.sta"});
    QVERIFY(!reply.ok);
    reply = run.ask({"reset"});
    QVERIFY(reply.ok);
    reply = run.ask({"exit"});
    QVERIFY(reply.ok);
    QTRY_VERIFY_WITH_TIMEOUT(run.ended(), patienceMs);
    QVERIFY(run.machine().hasEnded());
    QVERIFY(run.machine().channelFolder().isEmpty());
}

void LiveMachineTest::bootCheckOfRealMachines_data() {
    QTest::addColumn<QStringList>("options");
    QTest::newRow("two drives, one empty") << QStringList{"-flop1", "@/a.dsk"};
    QTest::newRow("RS232 card, both drives")
        << QStringList{"-ioport:peb:slot3", "tirs232", "-flop1", "@/a.dsk", "-flop2", "@/b.dsk"};
    QTest::newRow("drive type named") << QStringList{"-ioport:peb:slot8:tifdc:1", "525dd", "-flop2", "@/b.dsk"};
}

// A golden sample of configurations: each machine MAME builds is the one its command names.
void LiveMachineTest::bootCheckOfRealMachines() {
    QFETCH(QStringList, options);
    const QString folder = m_folder.path() + "/golden";
    QDir().mkpath(folder);
    makeDisk(folder + "/a.dsk");
    makeDisk(folder + "/b.dsk");
    options.replaceInStrings("@", folder);
    const QStringList machine = tiWithDisks(options);
    QString error;
    QVERIFY2(testing::makeStandInRoms(mame, machine.mid(1), folder + "/roms", &error), qPrintable(error));
    std::unique_ptr<testing::LiveMame> run = testing::startLiveMame(mame, folder, machine);
    QVERIFY(run);
    QCOMPARE(live::bootDifferences(run->arguments, run->machine().machine()), QStringList());
}

std::unique_ptr<testing::LiveMame> LiveMachineTest::startTi(const QString &folder, const QStringList &options) {
    QDir().mkpath(folder);
    makeDisk(folder + "/a.dsk");
    makeDisk(folder + "/b.dsk");
    const QStringList machine = tiWithDisks(options);
    QString error;
    if (!testing::makeStandInRoms(mame, machine.mid(1), folder + "/roms", &error)) {
        qWarning("%s", qPrintable(error));
        return nullptr;
    }
    return testing::startLiveMame(mame, folder, machine);
}

// MAME ends by its process number while a request waits: the request is answered so, the disks are as they
// were, and what is asked after is answered at once.
void LiveMachineTest::killedWhileAsked() {
    const QString folder = m_folder.path() + "/killed";
    std::unique_ptr<testing::LiveMame> run = startTi(folder, {"-flop1", folder + "/a.dsk"});
    QVERIFY(run);
    const QByteArray before = contents(folder + "/a.dsk");
    const QString channel = run->machine().channelFolder();
    // Stopped, so the request is sure to be on its way when MAME ends; a stopped MAME heeds no TERM.
    signal(*run, SIGSTOP);
    auto answer = std::make_shared<std::pair<bool, live::Reply>>();
    run->send({"load", run->machine().machine().image("flop2")->tag, folder + "/b.dsk"}, answer);
    QTRY_VERIFY(QFileInfo::exists(channel + "/request"));
    QVERIFY(!answer->first);
    run->kill();
    QVERIFY(run->ended());
    QVERIFY(answer->first);
    QCOMPARE(answer->second.error, QString("MAME ended before it answered"));
    QCOMPARE(contents(folder + "/a.dsk"), before);
    QVERIFY(!QFileInfo::exists(channel));
    QCOMPARE(run->ask({"state"}).error, QString("MAME has ended"));
}

// A stopped MAME answers nothing: the request is answered when its time is up, and taken back. Once MAME
// goes on, the next request gets its own answer, never the late one of the request given up.
void LiveMachineTest::notAnsweringInTime() {
    const QString folder = m_folder.path() + "/stopped";
    std::unique_ptr<testing::LiveMame> run = startTi(folder, {"-flop1", folder + "/a.dsk"});
    QVERIFY(run);
    const QString channel = run->machine().channelFolder();
    run->machine().setAnswerLimit(300);
    signal(*run, SIGSTOP);
    live::Reply reply = run->ask({"pause"});
    signal(*run, SIGCONT);
    QVERIFY(!reply.ok);
    QVERIFY2(reply.error.startsWith("MAME did not answer") &&
                 reply.error.endsWith("the machine may be paused in its menu or hung"),
             qPrintable(reply.error));
    QVERIFY(!QFileInfo::exists(channel + "/request"));
    // The answer a slow script would give the pause after all, left where the next answer is looked for.
    QFile late(channel + "/reply");
    QVERIFY(late.open(QIODevice::WriteOnly));
    late.write("brambix-live 1\nid " + QByteArray::number(reply.id) + "\nok\npaused 1\n");
    late.close();

    run->machine().setAnswerLimit(live::answerLimitMs);
    reply = run->setDrive("flop2", folder + "/b.dsk");
    QVERIFY2(reply.ok, qPrintable(reply.error + run->log()));
    QCOMPARE(held(reply, "flop2"), folder + "/b.dsk");
    reply = run->ask({"state"});
    QVERIFY(reply.ok);
    QVERIFY(!reply.machine.paused); // the pause given up was not run later
    QCOMPARE(held(reply, "flop2"), folder + "/b.dsk");
}

// A state saved on a disk too full for it: the failure is told, the state saved before stays whole, and a
// save works again once there is room.
void LiveMachineTest::fullDiskWhileSaving() {
    const QString folder = m_folder.path() + "/full";
    const QString states = folder + "/states";
    QDir().mkpath(states);
    // Mounted before MAME starts, so a MAME in a folder of its own sees it too.
    testing::SmallDisk disk(states, false, "1m");
    if (!disk.mounted())
        QSKIP("needs root to mount a small tmpfs for the states; a full disk while a state is saved is not checked");
    std::unique_ptr<testing::LiveMame> run = startTi(folder, {"-flop1", folder + "/a.dsk"});
    QVERIFY(run);
    const QString state = states + "/ti99_4a.sta";
    live::Reply reply = run->saveState(state);
    QVERIFY2(reply.ok, qPrintable(reply.error + run->log()));
    const QByteArray before = contents(state);
    QVERIFY(!before.isEmpty());

    disk.fill();
    reply = run->saveState(state);
    QVERIFY(!reply.ok);
    QVERIFY2(reply.error.contains("ti99_4a.sta.new"), qPrintable(reply.error));
    QCOMPARE(contents(state), before);
    QCOMPARE(QDir(states).entryList(QDir::Files), (QStringList{"filler", "ti99_4a.sta"}));

    QVERIFY(QFile::remove(states + "/filler"));
    reply = run->saveState(state);
    QVERIFY2(reply.ok, qPrintable(reply.error));
    reply = run->ask({"loadstate", state});
    QVERIFY2(reply.ok, qPrintable(reply.error));
}

QTEST_MAIN(LiveMachineTest)
#include "test_live_machine.moc"
