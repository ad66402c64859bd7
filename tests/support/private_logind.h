// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A dbus-daemon of the test's own with python3-dbusmock's logind on it, made the process's system bus.
// The machine's own system bus is never reached: the variable is set before anything connects, and
// requirePrivateSystemBus() aborts the test program when the system bus is any other one, so that no
// test can power off, hibernate or suspend the machine it runs on.

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <sys/prctl.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace kesto::test {

// One entry of the mock's call log, as calls() decodes it. The arguments are plain values, already
// taken out of their D-Bus variants, so a test can compare them directly.
struct MockCall {
    QString method;
    QVariantList arguments;
};

// The four strings of one ListInhibitors entry; the uid and pid that come with them are not kept.
struct MockInhibitor {
    QString what;
    QString who;
    QString why;
    QString mode;
};

// Spins the event loop until done() holds; the bound is for an event that never comes.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 60000)
{
    // The condition is tested before the deadline in each round, so one that already holds gives
    // true even with a timeout of 0.
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents() comes back at once when nothing is pending; the short sleep keeps the
        // loop from taking a whole processor meanwhile.
        QThread::msleep(5);
    }
    return true;
}

// The order of use is start(), then requirePrivateSystemBus(), then the code under test. After
// that a test reads back what the code asked of logind, or changes how the mock answers, over a
// connection separate from the system bus connection of the code under test.
class PrivateLogind {
public:
    // Qt keeps connections by name for the whole process, so this name belongs to one live
    // PrivateLogind at a time.
    static constexpr const char* kControlConnection = "kesto-test-private-logind";

    PrivateLogind() = default;
    PrivateLogind(const PrivateLogind&) = delete;
    PrivateLogind& operator=(const PrivateLogind&) = delete;

    // Ends the mock before the daemon, so that the mock still has its bus while it shuts down. A
    // process that was never started is skipped. Each one gets 3 seconds after SIGTERM and 3 more
    // after SIGKILL, so the two together hold the destructor for at most about 12 seconds.
    ~PrivateLogind()
    {
        QDBusConnection::disconnectFromBus(QString::fromLatin1(kControlConnection));
        for (QProcess* process : {&m_mock, &m_daemon}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(3000)) {
                process->kill();
                process->waitForFinished(3000);
            }
        }
    }

    // Starts the daemon and the mock and points DBUS_SYSTEM_BUS_ADDRESS at them. Call it before
    // anything in this process touches the system bus. Without logind only the bare daemon is started,
    // and the system bus is left alone.
    bool start(QString* error, bool withLogind = true)
    {
        if (!m_dir.isValid())
            return fail(error, QStringLiteral("no temporary folder"));
        const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return fail(error, QStringLiteral("cannot write the bus configuration"));
        // No service activation and no system policy: the bus knows only what the test puts on it.
        file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                  " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                  "<busconfig>\n"
                                  "  <type>session</type>\n"
                                  "  <listen>unix:path=%1</listen>\n"
                                  "  <auth>EXTERNAL</auth>\n"
                                  "  <policy context=\"default\">\n"
                                  "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                                  "    <allow eavesdrop=\"true\"/>\n"
                                  "    <allow own=\"*\"/>\n"
                                  "  </policy>\n"
                                  "</busconfig>\n")
                       .arg(m_dir.filePath(QStringLiteral("bus")))
                       .toUtf8());
        // Closing flushes QFile's buffer; the daemon, started next, could otherwise read an
        // incomplete configuration.
        file.close();

        // The daemon and the mock end with the test program, even when it aborts.
        for (QProcess* process : {&m_daemon, &m_mock})
            process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        // With --nofork the daemon stays the direct child of this QProcess, so terminate() and the
        // death signal reach it. Linux sends that signal when the thread that started the child
        // ends, so start() belongs on a thread that lives as long as the test. The address is
        // printed to standard output, where the loop below picks it up.
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(30000))
            return fail(error, QStringLiteral("dbus-daemon does not start"));
        // Output may arrive in pieces, so the loop waits for a complete line and not just for some
        // bytes.
        QDeadlineTimer deadline(60000);
        while (!m_daemon.canReadLine() && !deadline.hasExpired())
            m_daemon.waitForReadyRead(100);
        // The daemon appends its guid to the address, as in unix:path=<folder>/bus,guid=<id>, so
        // only the beginning is compared. When no line came in time the address is empty and fails
        // the same check.
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        if (!m_address.startsWith(QStringLiteral("unix:path=") + m_dir.path()))
            return fail(error, QStringLiteral("dbus-daemon gives no address of ours: ") + m_address);

        // In this mode address() and control() work, but requirePrivateSystemBus() aborts, since
        // the variable was not pointed here.
        if (!withLogind)
            return true;
        // Qt opens its system bus connection once and keeps it, so a change of the variable after
        // the first use would have no effect.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.toUtf8());

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_address);
        // The mock is started with --session, so it is the session address that decides which bus
        // it joins.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        m_mock.setProcessEnvironment(environment);
        m_mock.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Nothing reads the mock's standard output, so it is discarded instead of piling up in
        // QProcess's buffer. Its errors still reach the test's own standard error.
        m_mock.setStandardOutputFile(QProcess::nullDevice());
        // Debian's interpreter: python3-dbusmock is installed for it, whatever python3 is first on PATH.
        m_mock.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-m"), QStringLiteral("dbusmock"),
                                                         QStringLiteral("--template"), QStringLiteral("logind"),
                                                         QStringLiteral("--session")});
        if (!m_mock.waitForStarted(30000))
            return fail(error, QStringLiteral("python3 -m dbusmock does not start"));

        QDBusConnection bus = control();
        if (!bus.isConnected())
            return fail(error, QStringLiteral("cannot connect to the private bus"));
        // A started interpreter is not yet a working mock: calls can be answered only once the
        // logind name has an owner on the bus.
        if (!waitUntil([&] { return bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.login1")); },
                       60000))
            return fail(error, QStringLiteral("the logind mock does not appear on the private bus"));
        return true;
    }

    const QString& address() const { return m_address; }

    // The first call opens the connection; later calls find it by its name and get the same one
    // back.
    QDBusConnection control() const
    {
        return QDBusConnection::connectToBus(m_address, QString::fromLatin1(kControlConnection));
    }

    // Aborts the whole test program unless this process's system bus is the private one.
    void requirePrivateSystemBus() const
    {
        // This comparison has to come before systemBus(), which would itself connect to whatever
        // bus the variable names.
        if (m_address.isEmpty() || qgetenv("DBUS_SYSTEM_BUS_ADDRESS") != m_address.toUtf8())
            abortTests("DBUS_SYSTEM_BUS_ADDRESS is not the private bus");
        // If something connected before start() set the variable, this is that earlier connection.
        // The variable then looks right, and only the ids below tell the difference.
        QDBusConnection system = QDBusConnection::systemBus();
        if (!system.isConnected())
            abortTests("the system bus is not connected");
        // The bus's own id, asked on both connections, tells whether they reach one daemon.
        const QString systemId = busId(system);
        const QString privateId = busId(control());
        // An empty id means the question failed. Without the first test, two failed questions
        // would compare equal and pass.
        if (systemId.isEmpty() || systemId != privateId)
            abortTests("the system bus is another bus than the private one");
    }

    // The mock's log in order, or an empty list when the mock answers with an error, which looks
    // the same as no calls at all.
    QList<MockCall> calls() const
    {
        const QDBusMessage reply = mockCall(QStringLiteral("GetCalls"), {});
        QList<MockCall> result;
        if (reply.type() != QDBusMessage::ReplyMessage)
            return result;
        // Qt hands over a nested D-Bus type undecoded. It has to be read in the order it was sent,
        // with each begin matched by its end: an array of structures, each holding a time, a name
        // and an array of variants.
        const QDBusArgument array = reply.arguments().value(0).value<QDBusArgument>();
        array.beginArray();
        while (!array.atEnd()) {
            MockCall call;
            // Read only to get past it to the name; the time is not kept.
            qulonglong time = 0;
            array.beginStructure();
            array >> time >> call.method;
            array.beginArray();
            while (!array.atEnd()) {
                QDBusVariant value;
                array >> value;
                call.arguments << value.variant();
            }
            array.endArray();
            array.endStructure();
            result << call;
        }
        array.endArray();
        return result;
    }

    QStringList calledMethods() const
    {
        QStringList names;
        for (const MockCall& call : calls())
            names << call.method;
        return names;
    }

    // The calls of the power requests alone (PowerOff, Reboot, Suspend, Hibernate and their kin), in order.
    QStringList powerRequests() const
    {
        // Names must match exactly, so questions such as CanSuspend do not count: a log of
        // CanSuspend, Inhibit, Suspend gives just Suspend.
        static const QStringList requests{QStringLiteral("PowerOff"),  QStringLiteral("Reboot"),
                                          QStringLiteral("Suspend"),   QStringLiteral("Hibernate"),
                                          QStringLiteral("HybridSleep"), QStringLiteral("SuspendThenHibernate")};
        QStringList names;
        for (const QString& name : calledMethods())
            if (requests.contains(name))
                names << name;
        return names;
    }

    // The names from powerRequests() serve only as a filter over a second reading of the log, so
    // two Suspend calls give two entries, not four.
    QList<MockCall> powerRequestCalls() const
    {
        const QStringList requests = powerRequests();
        QList<MockCall> result;
        for (const MockCall& call : calls())
            if (requests.contains(call.method))
                result << call;
        return result;
    }

    void clearCalls() const { mockCall(QStringLiteral("ClearCalls"), {}); }

    // The logind method (PowerOff, Hibernate or Suspend) answers with an access error from now on.
    void refuse(const QString& method) const
    {
        // AddMethod replaces the method of that name. Its arguments are the interface, the name,
        // the input signature (one boolean), the output signature (none) and the Python body to
        // run, which here raises the error.
        mockCall(QStringLiteral("AddMethod"),
                 {QStringLiteral("org.freedesktop.login1.Manager"), method, QStringLiteral("b"), QString(),
                  QStringLiteral("raise dbus.exceptions.DBusException('Not allowed', "
                                 "name='org.freedesktop.DBus.Error.AccessDenied')")});
    }

    // Undoes refuse() by putting in a method with an empty body, which succeeds and returns
    // nothing. The template's own body does not come back.
    void accept(const QString& method) const
    {
        mockCall(QStringLiteral("AddMethod"),
                 {QStringLiteral("org.freedesktop.login1.Manager"), method, QStringLiteral("b"), QString(), QString()});
    }

    // Asks through logind's ordinary interface, not the mock's control interface. An error reply
    // gives an empty list, as if no inhibitor were held.
    QList<MockInhibitor> inhibitors() const
    {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("ListInhibitors"));
        const QDBusMessage reply = control().call(message);
        QList<MockInhibitor> result;
        if (reply.type() != QDBusMessage::ReplyMessage)
            return result;
        const QDBusArgument array = reply.arguments().value(0).value<QDBusArgument>();
        array.beginArray();
        while (!array.atEnd()) {
            MockInhibitor inhibitor;
            uint uid = 0;
            uint pid = 0;
            array.beginStructure();
            array >> inhibitor.what >> inhibitor.who >> inhibitor.why >> inhibitor.mode >> uid >> pid;
            array.endStructure();
            result << inhibitor;
        }
        array.endArray();
        return result;
    }

    // Keeps the inhibitors whose mode is exactly this text, such as "block" or "delay".
    QList<MockInhibitor> inhibitors(const QString& mode) const
    {
        QList<MockInhibitor> result;
        for (const MockInhibitor& inhibitor : inhibitors())
            if (inhibitor.mode == mode)
                result << inhibitor;
        return result;
    }

    // Logind sends true before sleep and false after waking. The signal's arguments travel as one
    // list inside a single QVariant, because EmitSignal expects an array there. When this returns,
    // the receiver's slot may not have run yet: the test still has to let the event loop deliver
    // the signal.
    void emitPrepareForSleep(bool sleeping) const
    {
        mockCall(QStringLiteral("EmitSignal"),
                 {QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                  QStringLiteral("b"), QVariant::fromValue(QVariantList{QVariant(sleeping)})});
    }

private:
    // Returns false in every case, so start() can report and leave in one statement; error may be
    // null.
    static bool fail(QString* error, const QString& text)
    {
        if (error)
            *error = text;
        return false;
    }

    static QString busId(const QDBusConnection& bus)
    {
        const QDBusMessage reply = bus.call(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
        return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toString() : QString();
    }

    // abort() runs no destructors, so here the daemon and the mock are ended by their death
    // signal, not by ~PrivateLogind().
    [[noreturn]] static void abortTests(const char* why)
    {
        std::fprintf(stderr, "refusing to go on: %s\n", why);
        std::abort();
    }

    // Calls the mock's control interface, which sits on the same object as the logind methods, and
    // blocks until the reply or an error comes. Callers that ignore the reply do not notice a
    // failure.
    QDBusMessage mockCall(const QString& method, const QVariantList& arguments) const
    {
        QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                                              QStringLiteral("/org/freedesktop/login1"),
                                                              QStringLiteral("org.freedesktop.DBus.Mock"), method);
        message.setArguments(arguments);
        return control().call(message);
    }

    // Holds the configuration and the bus socket. Declared first, it is destroyed last, after both
    // processes.
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QProcess m_mock;
    // Empty until start() has read the daemon's line; requirePrivateSystemBus() takes empty as not
    // started.
    QString m_address;
};

}  // namespace kesto::test
