// zedmar-dbctl: starts, stops and reports a MariaDB instance in a folder, through the
// same code the server workstation uses. The test run starts one for all test programs:
//   zedmar-dbctl start --dir D [--port P] [--bind 127.0.0.1]
//   zedmar-dbctl stop --dir D
//   zedmar-dbctl status --dir D
// "start" takes the first free port from P on, and writes connection.ini (port, socket)
// into D for the programs that connect to it.
#include "platform/core/ProgramHome.h"
#include "platform/server/EmbeddedServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTcpServer>
#include <QTextStream>

#include <cstdio>

using zedmar::EmbeddedServer;

namespace {

bool portFree(int port)
{
    QTcpServer s;
    return s.listen(QHostAddress::LocalHost, quint16(port)) && (s.close(), true);
}

int readPort(const QString& dir)
{
    QFile f(dir + QStringLiteral("/connection.ini"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("port="))
            return line.mid(5).trimmed().toInt();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "uso: zedmar-dbctl start|stop|status --dir PASTA [--port N] [--bind ENDERECO]\n");
        return 2;
    }
    const QString command = args.takeFirst();
    zedmar::ServerSettings s;
    s.port = 3317;
    s.bindAddress = QStringLiteral("127.0.0.1");
    s.bufferPool = QStringLiteral("64M");
    for (int i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--dir"))
            s.baseDir = args[i + 1];
        else if (args[i] == QLatin1String("--port"))
            s.port = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--bind"))
            s.bindAddress = args[i + 1];
    }
    if (s.baseDir.isEmpty()) {
        std::fprintf(stderr, "zedmar-dbctl: falta --dir\n");
        return 2;
    }
    // An instance of this tool belongs to its folder: its settings (root's password among
    // them) are never those of the user's own installation.
    zedmar::ProgramHome::setRoot(s.baseDir);
    try {
        EmbeddedServer probe(s);
        if (command == QLatin1String("start")) {
            if (probe.pid() > 0 && readPort(s.baseDir) > 0) {
                s.port = readPort(s.baseDir);
            } else {
                int port = s.port;
                while (!portFree(port) && port < s.port + 100)
                    ++port;
                s.port = port;
            }
            EmbeddedServer server(s);
            server.start();
            QFile f(server.settings().baseDir + QStringLiteral("/connection.ini"));
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                QTextStream o(&f);
                o << "port=" << s.port << "\nsocket=" << server.socketPath() << "\nhost=127.0.0.1\n";
            }
            std::printf("MariaDB pronto na porta %d (%s)\n", s.port, qPrintable(server.dataDir()));
            return 0;
        }
        if (command == QLatin1String("stop")) {
            probe.stop();
            std::printf("MariaDB parado (%s)\n", qPrintable(probe.dataDir()));
            return 0;
        }
        if (command == QLatin1String("status")) {
            const auto st = probe.status();
            std::printf("%s\n", st == EmbeddedServer::Status::Running ? "RUNNING" : st == EmbeddedServer::Status::Stopped ? "STOPPED"
                                                                                                                          : "NOT CREATED");
            return st == EmbeddedServer::Status::Running ? 0 : 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zedmar-dbctl: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "zedmar-dbctl: comando desconhecido %s\n", qPrintable(command));
    return 2;
}
