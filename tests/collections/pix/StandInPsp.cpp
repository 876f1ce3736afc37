/*
 * Serves the fake provider's answers. The HTTPS server calls handle for each request, and handle
 * reads and updates the token count, the current token and the charges, which the test-facing
 * setters also change. Every setter, getter and handle take the same mutex, so a test can reshape
 * the provider between requests. Only the latest token, whether granted by the token endpoint or
 * set with acceptToken, passes on API requests. Charges created through /cob stay in two maps
 * keyed by txid for the object's lifetime.
 */
#include "StandInPsp.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace zedmar::test {

// server_ is declared after every other field, so all the state the handler reads is initialized
// before the server that calls it is built.
StandInPsp::StandInPsp(const TestCertificateAuthority& ca, const Settings& settings)
    : settings_(settings), server_(ca, [this](const TestHttpRequest& r) { return handle(r); })
{
}

int StandInPsp::tokenRequests() const
{
    std::lock_guard lock(mutex_);
    return tokens_;
}

QString StandInPsp::lastToken() const
{
    std::lock_guard lock(mutex_);
    return token_;
}

void StandInPsp::refuseNextRequest()
{
    std::lock_guard lock(mutex_);
    refuseNext_ = true;
}

void StandInPsp::setGzip(bool gzip)
{
    std::lock_guard lock(mutex_);
    gzip_ = gzip;
}

void StandInPsp::markPaid(const QString& txid)
{
    std::lock_guard lock(mutex_);
    charges_[txid] = "CONCLUIDA";
}

void StandInPsp::setTokenAnswer(int status, const QByteArray& body)
{
    std::lock_guard lock(mutex_);
    tokenStatus_ = status;
    tokenBody_ = body;
}

void StandInPsp::acceptToken(const QString& token)
{
    std::lock_guard lock(mutex_);
    token_ = token;
}

// Builds a problem-style JSON answer whose type URL ends in the status, so 404 gives
// ".../erros/404" with "status":404. Title and detail are inserted as given.
TestHttpResponse StandInPsp::problem(int status, const QByteArray& title, const QByteArray& detail)
{
    return TestHttpResponse::json(status, R"({"type":"https://pix.exemplo/erros/)" + QByteArray::number(status) + R"(","title":")" + title
                                              + R"(","status":)" + QByteArray::number(status) + R"(,"detail":")" + detail + "\"}");
}

TestHttpResponse StandInPsp::handle(const TestHttpRequest& r)
{
    std::lock_guard lock(mutex_);
    if (r.path == settings_.tokenPath) {
        // The count goes up before any check, so refused and overridden token requests count too.
        ++tokens_;
        // Once setTokenAnswer has set a nonzero status, every later token request gets that canned
        // answer until the status is set back to 0.
        if (tokenStatus_)
            return TestHttpResponse::json(tokenStatus_, tokenBody_);
        if (!r.body.contains("client_id="))
            return problem(400, "invalid_request", "client_id");
        // The token text follows the request count: the first grant is "tok-1" and the second
        // "tok-2", so a test can tell a refreshed token from the old one.
        token_ = QStringLiteral("tok-%1").arg(tokens_);
        return TestHttpResponse::json(200, R"({"access_token":")" + token_.toUtf8() + R"(","token_type":"Bearer","expires_in":)"
                                               + QByteArray::number(settings_.tokenLifetime) + "}");
    }
    if (!r.path.startsWith(settings_.apiBase + '/'))
        return problem(404, "Não encontrado", r.path);
    // Any 401 clears the flag, so one refuseNextRequest costs exactly one request, even when that
    // request also carried a wrong token.
    if (refuseNext_ || r.header("Authorization") != "Bearer " + token_.toUtf8()) {
        refuseNext_ = false;
        return problem(401, "Não autorizado", "Token inválido ou expirado");
    }
    // With apiBase "/v2", the path "/v2/cob/ABC%20X" splits into "cob" and "ABC%20X", and the id
    // decodes to "ABC X". A POST with no id gets an empty id.
    const QList<QByteArray> parts = r.path.mid(settings_.apiBase.size() + 1).split('/');
    const QByteArray resource = parts.value(0);
    const QString id = QUrl::fromPercentEncoding(parts.value(1));
    TestHttpResponse resp;
    if (resource == "cob" && (r.method == "POST" || r.method == "PUT")) {
        const QJsonObject body = QJsonDocument::fromJson(r.body).object();
        const QByteArray original = body.value(QStringLiteral("valor")).toObject().value(QStringLiteral("original")).toString().toUtf8();
        // A missing or non-string valor.original ends in a 400 with a violations list, before any
        // charge is stored.
        if (original.isEmpty())
            return TestHttpResponse::json(400, R"({"type":"https://pix.exemplo/erros/CobOperacaoInvalida","title":"Cobrança inválida.",)"
                                               R"("status":400,"violacoes":[{"razao":"O campo valor.original não respeita o schema.",)"
                                               R"("propriedade":"cob.valor.original"}]})");
        // POST builds a txid from the charge count plus one, zero-padded to 20 digits: with no
        // charges yet it is ZEDMARTESTE followed by nineteen zeros and a 1. Txids added only
        // through markPaid also count.
        const QString txid = r.method == "PUT" ? id : QStringLiteral("ZEDMARTESTE%1").arg(charges_.size() + 1, 20, 10, QChar(u'0'));
        charges_[txid] = "ATIVA";
        amounts_[txid] = original;
        // The creation answer echoes the requested expiration (0 if absent), the key and the
        // amount. It names the copy-and-paste member as the settings say.
        resp = TestHttpResponse::json(settings_.createdStatus,
                                      R"({"calendario":{"criacao":"2026-12-12T10:00:00.000-03:00","expiracao":)"
                                          + QByteArray::number(body.value(QStringLiteral("calendario")).toObject().value(QStringLiteral("expiracao")).toInt())
                                          + R"(},"txid":")" + txid.toUtf8() + R"(","revisao":0,"loc":{"id":7,"location":"pix.exemplo.com.br/qr/v2/)" + txid.toUtf8()
                                          + R"(","tipoCob":"cob"},"location":"pix.exemplo.com.br/qr/v2/)" + txid.toUtf8() + R"(","status":"ATIVA",)"
                                          + R"("valor":{"original":")" + original + R"("},"chave":")" + body.value(QStringLiteral("chave")).toString().toUtf8()
                                          + R"(",")" + settings_.copyPasteMember + R"(":"00020101021226...6304ABCD"})");
    } else if (resource == "cob" && (r.method == "GET" || r.method == "PATCH")) {
        // GET and PATCH only find charges created here or marked with markPaid.
        if (!charges_.contains(id))
            return problem(404, "Cobrança não encontrada", "Nenhuma cobrança para o txid informado");
        // PATCH stores whatever status the body sends and reports revision 1, while GET reports
        // revision 0.
        if (r.method == "PATCH")
            charges_[id] = QJsonDocument::fromJson(r.body).object().value(QStringLiteral("status")).toString().toUtf8();
        QByteArray pix;
        // Only a concluded charge lists a payment, and that payment carries the amount stored at
        // creation.
        if (charges_[id] == "CONCLUIDA")
            pix = R"(,"pix":[{"endToEndId":"E12345678202612121000ABCDEFGHIJK","txid":")" + id.toUtf8() + R"(","valor":")" + amounts_[id]
                  + R"(","horario":"2026-12-12T10:01:00.000-03:00","infoPagador":""}])";
        resp = TestHttpResponse::json(200, R"({"txid":")" + id.toUtf8() + R"(","revisao":)" + (r.method == "PATCH" ? "1" : "0")
                                               + R"(,"status":")" + charges_[id] + R"(","valor":{"original":")" + amounts_[id] + "\"}" + pix + "}");
    } else if (resource == "pix" && r.method == "GET") {
        // Returns a fixed payment with one return; only the endToEndId comes from the path.
        resp = TestHttpResponse::json(200, R"({"endToEndId":")" + id.toUtf8() + R"(","txid":"T1","valor":"10.50","horario":"2026-12-12T10:01:00.000-03:00",)"
                                                                                R"("infoPagador":"obrigado","devolucoes":[{"id":"D1","rtrId":"D1234567820261212ABCDEFGHIJKLMNO","valor":"10.50",)"
                                                                                R"("status":"DEVOLVIDO","horario":{"solicitacao":"2026-12-12T11:00:00.000-03:00"}}]})");
    } else if (resource == "cobv") {
        resp = problem(501, "Não implementado", "cobv");
    } else {
        // This return and the earlier error returns skip the gzip setting. Only answers that reach
        // the lines below, including cobv's 501, are compressed when it is on.
        return problem(405, "Método não permitido", r.method);
    }
    resp.gzip = gzip_;
    return resp;
}

} // namespace zedmar::test
