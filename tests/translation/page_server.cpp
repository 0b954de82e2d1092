/*
 * A small web server for the tests, answering one request per connection. A new socket is watched
 * until its request header is complete; readRequest then takes the target from the first line, and
 * answer counts it, picks the page and sends it after the hold time. Everything runs on signals
 * and timers, so the test's event loop must be running for a page to arrive.
 */
#include "page_server.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace vardelle::test {

namespace {

// `headers` must end with a line break of its own, since Content-Length follows it directly.
QByteArray Response(const QByteArray &status, const QByteArray &headers, const QByteArray &body)
{
    return "HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: " + QByteArray::number(body.size())
        + "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + body;
}

QByteArray FileOf(const QString &name)
{
    QFile file(QStringLiteral(TRANSLATION_TEST_PAGES "/../tls/%1").arg(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A server whose self-signed certificate no browser trusts.
std::unique_ptr<QTcpServer> UntrustedServer()
{
    auto server = std::make_unique<QSslServer>();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(FileOf(QStringLiteral("certificate.pem"))));
    configuration.setPrivateKey(QSslKey(FileOf(QStringLiteral("key.pem")), QSsl::Rsa));
    server->setSslConfiguration(configuration);
    return server;
}

} // namespace

PageServer::PageServer(Scheme scheme)
    : m_server(scheme == Scheme::Http ? std::make_unique<QTcpServer>() : UntrustedServer()), m_scheme(scheme)
{
    // QSslServer queues a connection only once its handshake is done, so this one signal serves
    // both schemes.
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        }
    });
    // Port 0 lets the system choose a free one, which address() reads back.
    m_server->listen(QHostAddress::LocalHost, 0);
}

QString PageServer::address(const QString &pathAndQuery) const
{
    const QString scheme = m_scheme == Scheme::Http ? QStringLiteral("http") : QStringLiteral("https");
    // The path is filled in last, so a "%20" in it is not taken for a place marker by a later
    // arg().
    return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(m_server->serverPort()).arg(pathAndQuery);
}

void PageServer::readRequest(QTcpSocket *socket)
{
    // The request so far waits in the socket until its header is complete.
    if (!socket->canReadLine() || !socket->peek(64 * 1024).contains("\r\n\r\n"))
        return;
    // "GET /plain?hold=5 HTTP/1.1" splits into three parts, and the second is the target.
    const QList<QByteArray> requestLine = socket->readLine().trimmed().split(' ');
    socket->readAll();
    // Later data on this socket must not start a second answer. The deleteLater connection stays,
    // as its receiver is the socket itself.
    socket->disconnect(this);
    answer(socket, requestLine.size() >= 2 ? QString::fromLatin1(requestLine[1]) : QString());
}

void PageServer::answer(QTcpSocket *socket, const QString &target)
{
    const QUrl url(target);
    const QString path = url.path();
    // Counted before the page is looked up, so a missing page counts too; "/?held=1" counts under
    // "/".
    ++m_requests[path];

    const QString name = path == QLatin1String("/") ? QStringLiteral("translation") : path.mid(1);
    QFile page(QStringLiteral(TRANSLATION_TEST_PAGES "/%1.html").arg(name));
    // A name with a slash or a dot gets a 404, which keeps requests to the pages directory:
    // "/../tls/key.pem" is not opened.
    const bool found = !name.contains(u'/') && !name.contains(u'.') && page.open(QIODevice::ReadOnly);
    const QUrlQuery query(url);
    const QByteArray headers = query.queryItemValue(QStringLiteral("attachment")) == QLatin1String("1")
        ? "Content-Type: application/octet-stream\r\nContent-Disposition: attachment; "
          "filename=\"page.bin\"\r\n"
        : "Content-Type: text/html; charset=utf-8\r\n";
    const QByteArray response
        = found ? Response("200 OK", headers, page.readAll()) : Response("404 Not Found", headers, "");

    // Without a "hold" the text is empty and toInt() gives 0, so the answer goes out as soon as
    // the event loop runs again.
    const int hold = query.queryItemValue(QStringLiteral("hold")).toInt();
    // With the socket as context, the answer is dropped if the client leaves and the socket is
    // deleted during the hold.
    QTimer::singleShot(hold, socket, [socket, response] {
        socket->write(response);
        socket->disconnectFromHost();
    });
}

} // namespace vardelle::test
