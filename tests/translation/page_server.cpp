#include "page_server.h"

#include <QFile>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace vardelle::test {

namespace {

QByteArray Response(const QByteArray &status, const QByteArray &body)
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + body;
}

} // namespace

PageServer::PageServer()
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        }
    });
    m_server.listen(QHostAddress::LocalHost, 0);
}

QString PageServer::address(const QString &pathAndQuery) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(pathAndQuery);
}

void PageServer::readRequest(QTcpSocket *socket)
{
    // The request so far waits in the socket until its header is complete.
    if (!socket->canReadLine() || !socket->peek(64 * 1024).contains("\r\n\r\n"))
        return;
    const QList<QByteArray> requestLine = socket->readLine().trimmed().split(' ');
    socket->readAll();
    socket->disconnect(this);
    answer(socket, requestLine.size() >= 2 ? QString::fromLatin1(requestLine[1]) : QString());
}

void PageServer::answer(QTcpSocket *socket, const QString &target)
{
    const QUrl url(target);
    const QString path = url.path();
    ++m_requests[path];

    const QString name = path == QLatin1String("/") ? QStringLiteral("translation") : path.mid(1);
    QFile page(QStringLiteral(TRANSLATION_TEST_PAGES "/%1.html").arg(name));
    const bool found = !name.contains(u'/') && !name.contains(u'.') && page.open(QIODevice::ReadOnly);
    const QByteArray response = found ? Response("200 OK", page.readAll()) : Response("404 Not Found", "");

    const int hold = QUrlQuery(url).queryItemValue(QStringLiteral("hold")).toInt();
    QTimer::singleShot(hold, socket, [socket, response] {
        socket->write(response);
        socket->disconnectFromHost();
    });
}

} // namespace vardelle::test
