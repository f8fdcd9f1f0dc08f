/*
 * Sends one plain-text message, with at most one attachment, over SMTP through a libcurl easy
 * handle. send() checks the settings and the message, then reads the attachment into memory. It
 * then fills a Transfer in a fixed order: addHeaders builds the header and recipient lists,
 * addParts builds the MIME parts on the handle, and configure hands libcurl pointers to all of
 * them. During curl_easy_perform, watch records the server's answers in the Transfer's
 * Conversation. On failure, detail::sendFailure turns that record into the user's text.
 */
#include "SmtpClient.h"

#include "MailHeaders.h"
#include "SmtpErrors_p.h"

#include "common/TypedText.h"

#include <curl/curl.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;

namespace vellix::mail {

using detail::Conversation;
using detail::refusedBeforeSending;
using SendResult = Result<None, SendStatus>;

namespace {

// Deleters that let unique_ptr free each libcurl object with its own release function.
struct EasyFree
{
    void operator()(CURL *h) const { curl_easy_cleanup(h); }
};
struct MimeFree
{
    void operator()(curl_mime *m) const { curl_mime_free(m); }
};
struct ListFree
{
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};
using Easy = std::unique_ptr<CURL, EasyFree>;
using Mime = std::unique_ptr<curl_mime, MimeFree>;
using List = std::unique_ptr<curl_slist, ListFree>;

// False when libcurl could not take the entry (out of memory).
bool append(List &list, const QByteArray &entry)
{
    curl_slist *grown = curl_slist_append(list.get(), entry.constData());
    if (!grown)
        return false;
    // For a non-empty list libcurl returns the same head, so reset() alone would free the list it
    // has just grown; release() first prevents that. On failure the object keeps the list it had.
    list.release();
    list.reset(grown);
    return true;
}

// Everything a transfer points at: libcurl copies the strings it is given, not the lists and
// the parts. The handle goes first, before the parts it uses.
struct Transfer
{
    List fileHeaders; // the attachment part's own: the part points at them, so they go last
    Mime mime;
    List headers;
    List recipients;
    Conversation talk;
    Easy easy {curl_easy_init()};
};

// Only the server's answers are kept; what we send holds the login and is never looked at
// beyond its command word.
int watch(CURL *, curl_infotype type, char *data, size_t size, void *transfer)
{
    // The Transfer is the pointer configure passes as CURLOPT_DEBUGDATA.
    auto &talk = static_cast<Transfer *>(transfer)->talk;
    if (type == CURLINFO_HEADER_IN) {
        talk.lastReply = QString::fromUtf8(data, qsizetype(size)).trimmed();
        // For example, a "550" refusal stays in lastRefusal after the "221" closing answer
        // replaces lastReply.
        if (talk.lastReply.startsWith(u'4') || talk.lastReply.startsWith(u'5'))
            talk.lastRefusal = talk.lastReply;
    } else if (type == CURLINFO_HEADER_OUT && size >= 10 && qstrnicmp(data, "mail from:", 10) == 0)
        talk.sendingMessage = true;
    return 0;
}

QByteArray contentTypeOf(const QString &name)
{
    // The suffix after the last dot, lower-cased: "Scan.TIF" gives image/tiff, while "a.tar.gz"
    // gives "gz" and so octet-stream.
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix == u"pdf")
        return "application/pdf";
    if (suffix == u"tif" || suffix == u"tiff")
        return "image/tiff";
    return "application/octet-stream";
}

// CR, LF and NUL would end a header line early; the other control characters are no text a
// reader may be handed.
bool refusesControlCharacters(const MailMessage &m, const QString &mailbox, const QString &name)
{
    // The body is not checked here, because bodyText rewrites its line breaks as CR LF.
    bool refused = HasControlCharacter(m.to) || HasControlCharacter(m.subject)
        || HasControlCharacter(mailbox) || HasControlCharacter(name);
    for (const QString &cc : m.cc)
        refused = refused || HasControlCharacter(cc);
    return refused;
}

QByteArray bodyText(const QStringList &lines)
{
    QStringList split;
    for (const QString &line : lines)
        split << line.split(QRegularExpression(u"\r\n|\r|\n"_s));
    return split.join(u"\r\n"_s).toUtf8();
}

bool addHeaders(Transfer &t, const MailMessage &m, const QString &mailbox)
{
    const QDateTime when = m.date.isValid() ? m.date : QDateTime::currentDateTimeUtc();
    // Each append runs only while the ones before it succeeded. From and To go in as UTF-8
    // unchanged; only the subject is cut and encoded, and its encoded words are folded onto
    // continuation lines by the CR LF and space separator.
    bool ok = append(t.headers, dateLine(when)) && append(t.headers, "From: " + mailbox.toUtf8())
        && append(t.headers, "To: " + m.to.toUtf8())
        && append(t.headers, "Subject: " + headerValue(cutSubject(m.subject), "\r\n "));
    if (!m.cc.isEmpty())
        ok = ok && append(t.headers, "Cc: " + m.cc.join(u", "_s).toUtf8());
    // The envelope recipients are To first, then each Cc, each in angle brackets. The Cc header is
    // left out when the list is empty.
    ok = ok && append(t.recipients, '<' + m.to.toUtf8() + '>');
    for (const QString &cc : m.cc)
        ok = ok && append(t.recipients, '<' + cc.toUtf8() + '>');
    return ok;
}

bool addParts(Transfer &t, const MailMessage &m, const QString &name, const QByteArray &fileBytes)
{
    // The MIME tree is made for this handle, so t.easy must exist before addParts runs.
    t.mime.reset(curl_mime_init(t.easy.get()));
    if (!t.mime)
        return false;
    const QByteArray body = bodyText(m.bodyLines);
    curl_mimepart *text = curl_mime_addpart(t.mime.get());
    bool ok = text && curl_mime_data(text, body.constData(), size_t(body.size())) == CURLE_OK
        && curl_mime_type(text, "text/plain; charset=UTF-8") == CURLE_OK
        && curl_mime_encoder(text, "quoted-printable") == CURLE_OK;
    if (!ok || m.attachmentPath.isEmpty())
        return ok;
    // The disposition is written here: libcurl would put a non-ASCII name into the quoted
    // filename as an encoded word, which strict readers do not decode. A part with its own
    // disposition gets none from libcurl.
    curl_mimepart *file = curl_mime_addpart(t.mime.get());
    // The 0 leaves the list owned by fileHeaders rather than by the part.
    ok = file && append(t.fileHeaders, dispositionLine(name))
        && curl_mime_headers(file, t.fileHeaders.get(), 0) == CURLE_OK;
    // The content type carries the ASCII form of the name for readers that skip filename*; the
    // file's bytes go base64.
    return ok && curl_mime_data(file, fileBytes.constData(), size_t(fileBytes.size())) == CURLE_OK
        && curl_mime_type(file, contentTypeWithName(contentTypeOf(name), name).constData())
        == CURLE_OK
        && curl_mime_encoder(file, "base64") == CURLE_OK;
}

QByteArray urlOf(const SmtpSettings &s, SmtpPort port)
{
    const QString host = s.server.contains(u':') ? u'[' + s.server + u']' : s.server;
    const int number = port == SmtpPort::Port587 ? s.port587 : s.port25;
    return "smtp://" + host.toUtf8() + ':' + QByteArray::number(number);
}

bool configure(Transfer &t, const SmtpSettings &s, SmtpPort port)
{
    CURL *h = t.easy.get();
    const QByteArray url = urlOf(s, port);
    const QByteArray from = '<' + s.mailbox.toUtf8() + '>';
    const QByteArray user = s.mailbox.toUtf8();
    const QByteArray password = s.password.toUtf8();
    const QByteArray caFile = QFile::encodeName(s.caFile);
    // USE_SSL TRY sends STARTTLS only when the server offers it, and whenever TLS is used the
    // certificate and host name are verified. NOSIGNAL keeps libcurl's time-outs off signals on
    // the worker thread. The low-speed pair aborts a transfer moving under 1 byte per second for
    // timeOut seconds. VERBOSE is what makes libcurl call watch at all. The headers list becomes
    // the message's top-level headers.
    bool ok = curl_easy_setopt(h, CURLOPT_URL, url.constData()) == CURLE_OK
        && curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp") == CURLE_OK
        && curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L) == CURLE_OK
        && curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.constData()) == CURLE_OK
        && curl_easy_setopt(h, CURLOPT_MAIL_RCPT, t.recipients.get()) == CURLE_OK
        && curl_easy_setopt(h, CURLOPT_HTTPHEADER, t.headers.get()) == CURLE_OK
        && curl_easy_setopt(h, CURLOPT_MIMEPOST, t.mime.get()) == CURLE_OK
        && curl_easy_setopt(h, CURLOPT_USERNAME, user.constData()) == CURLE_OK
        && curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData()) == CURLE_OK
        && curl_easy_setopt(h, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN") == CURLE_OK
        && curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_TRY)) == CURLE_OK
        && curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK
        && curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK
        && curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, long(s.connectTimeOut.count())) == CURLE_OK
        && curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(s.timeOut.count())) == CURLE_OK
        && curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK
        && curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, long(s.timeOut.count())) == CURLE_OK
        && curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, watch) == CURLE_OK
        && curl_easy_setopt(h, CURLOPT_DEBUGDATA, &t) == CURLE_OK
        && curl_easy_setopt(h, CURLOPT_VERBOSE, 1L) == CURLE_OK;
    // Without a CaFile, libcurl keeps its default certificate store.
    if (ok && !s.caFile.isEmpty())
        ok = curl_easy_setopt(h, CURLOPT_CAINFO, caFile.constData()) == CURLE_OK;
    return ok;
}

} // namespace

Result<> initialiseMail()
{
    // call_once runs curl_global_init at most once, even when threads race. result changes only on
    // failure, and every call returns it.
    static std::once_flag once;
    static Result<> result;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            result = Result<>::failure(u"Unable to prepare the mail library."_s);
    });
    return result;
}

SmtpClient::SmtpClient(SmtpSettings settings)
    : m_settings(std::move(settings))
{ }

SendResult SmtpClient::ready() const
{
    if (m_settings.server.isEmpty() || m_settings.mailbox.isEmpty())
        return refusedBeforeSending(SendStatus::NotSet);
    return SendResult::success();
}

SendResult SmtpClient::send(const MailMessage &message, SmtpPort port) const
{
    if (const SendResult settingsSet = ready(); !settingsSet)
        return settingsSet;
    // The name serves both the disposition and the content type; with neither the name nor the
    // path set, it is empty.
    const QString name = message.attachmentName.isEmpty()
        ? QFileInfo(message.attachmentPath).fileName()
        : message.attachmentName;
    // An empty To is reported as ValueRefused.
    if (message.to.isEmpty() || refusesControlCharacters(message, m_settings.mailbox, name))
        return refusedBeforeSending(SendStatus::ValueRefused);
    QByteArray file;
    // The file is read whole before anything connects, so an unreadable file never reaches the
    // server.
    if (!message.attachmentPath.isEmpty()) {
        QFile in(message.attachmentPath);
        if (!in.open(QIODevice::ReadOnly))
            return refusedBeforeSending(SendStatus::FileUnreadable);
        file = in.readAll();
        if (in.error() != QFileDevice::NoError)
            return refusedBeforeSending(SendStatus::FileUnreadable);
    }
    Transfer t;
    // Because of short-circuiting, configure runs only once the handle, the lists and the parts
    // exist. Any failure here is reported as Failed, not as a server error.
    if (!t.easy || !addHeaders(t, message, m_settings.mailbox) || !addParts(t, message, name, file)
        || !configure(t, m_settings, port))
        return Result<None, SendStatus>::failure(
            SendStatus::Failed, u"Unable to prepare the e-mail."_s);
    const CURLcode code = curl_easy_perform(t.easy.get());
    // The password is passed only so it can be masked in the server's answer.
    if (code != CURLE_OK)
        return detail::sendFailure(code, t.talk, m_settings.password);
    return SendResult::success();
}

} // namespace vellix::mail
