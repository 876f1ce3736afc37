/*
 * Fills an address form's record from a postal-code web service. When the postal-code field is
 * left while the record is being edited and its street and district are empty, the request URL is
 * built from config.ini. The HTTP request then runs on a thread of its own and the JSON reply is
 * parsed there. The result is posted back to the main thread, where street, district and
 * complement are written and a city is looked up by IBGE code. Tests can replace the static
 * transport factory; pending_ counts requests still out, and a QPointer drops answers that arrive
 * after the owner is destroyed.
 */
#include "platform/services/AddressLookup.h"

#include "platform/core/IniFile.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Binding.h"
#include "platform/net/CurlHttpTransport.h"
#include "platform/net/HttpClient.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>

namespace zedmar {

namespace {

// Default of config.ini [CONFIGURACOES] ENDERECOCEP: a public postal-code service that answers
// in JSON over HTTPS.
const QString DefaultService = QStringLiteral("https://viacep.com.br/ws/%1/json/");

QString fitted(TField* field, const QString& text)
{
    // A positive Size cuts the text to the field's width, e.g. Size 40 keeps the first 40
    // characters; a Size of 0 or less writes the text unchanged.
    return field->Size() > 0 ? text.left(field->Size()) : text;
}

} // namespace

std::function<std::unique_ptr<HttpTransport>()> AddressLookup::transport = [] {
    // Each call makes a new transport, so each worker thread uses its own.
    return std::unique_ptr<HttpTransport>(new CurlHttpTransport);
};

QString AddressLookup::serviceUrl(TDataSet* record, const QString& street, const QString& district, const QString& postalCode)
{
    auto text = [record](const QString& column) { return record->FieldByName(column)->AsString().trimmed(); };
    // Whitespace-only values count as empty because of trimmed().
    if (!text(street).isEmpty() || !text(district).isEmpty())
        return {};
    return serviceUrl(text(postalCode));
}

QString AddressLookup::serviceUrl(const QString& digits)
{
    // Only exactly eight ASCII digits pass; "12345-678" or a seven-digit code give empty, so no
    // request is sent.
    static const QRegularExpression eightDigits(QStringLiteral("^[0-9]{8}$"));
    if (!eightDigits.match(digits).hasMatch())
        return {};
    TIniFile ini(QStringLiteral("c:\\Zedmar\\config.ini"));
    QString pattern = ini.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("ENDERECOCEP")).trimmed();
    if (pattern.isEmpty())
        pattern = DefaultService;
    // A template without %1 gives no URL at all. Otherwise arg() puts the digits in place of %1.
    if (!pattern.contains(QLatin1String("%1")))
        return {};
    return pattern.arg(digits);
}

AddressLookup::Answer AddressLookup::parse(const HttpResponse& response, Address& address)
{
    if (!response.ok || response.status != 200)
        return Answer::Failure;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(response.body, &error);
    if (error.error != QJsonParseError::NoError)
        return Answer::Failure;
    QJsonObject obj;
    if (doc.isArray()) {
        const QJsonArray list = doc.array();
        // For a list, only the first element is read; an empty list means no address.
        if (list.isEmpty())
            return Answer::NotFound;
        if (!list.first().isObject())
            return Answer::Failure;
        obj = list.first().toObject();
    } else if (doc.isObject()) {
        obj = doc.object();
    } else {
        return Answer::Failure;
    }
    // A reply carrying the key "erro", whatever its value, is taken as no address.
    if (obj.isEmpty() || obj.contains(QLatin1String("erro")))
        return Answer::NotFound;
    auto text = [&](const char* key) {
        const QJsonValue v = obj.value(QLatin1String(key));
        // Numbers become integer text (1234567.0 gives "1234567") and strings are trimmed; missing
        // keys give empty text.
        return v.isDouble() ? QString::number(v.toInteger()) : v.toString().trimmed();
    };
    address.logradouro = text("logradouro");
    address.bairro = text("bairro");
    address.complemento = text("complemento");
    address.ibge = text("ibge");
    return Answer::Found;
}

void AddressLookup::ask(const QString& url, QObject* context, std::function<void(Answer, const Address&)> done)
{
    HttpRequest request;
    request.url = url;
    request.headers << QByteArray("Accept: application/json");
    request.connectTimeoutMs = 10000;
    request.timeoutMs = 15000;
    // A shared_ptr lets the lambda's copy keep the transport alive for as long as the thread runs.
    std::shared_ptr<HttpTransport> client(transport());
    QPointer<QObject> alive(context);
    QThread* worker = QThread::create([request, client, alive, done = std::move(done)] {
        const HttpResponse response = client->perform(request);
        Address address;
        const Answer answer = parse(response, address);
        // Applied on the main thread, and only when the window still exists by then.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [alive, done, answer, address] {
                if (alive)
                    done(answer, address);
            },
            Qt::QueuedConnection);
    });
    // The thread deletes itself once its body returns.
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

AddressLookup::AddressLookup(QObject* form, TADOQuery* record, Columns columns)
    : QObject(form), record_(record), columns_(columns)
{
}

bool AddressLookup::editing() const
{
    const TDataSetState state = record_->State();
    return state == dsEdit || state == dsInsert;
}

void AddressLookup::postalCodeLeft()
{
    if (!editing())
        return;
    const QString url = serviceUrl(record_, QLatin1String(columns_.street), QLatin1String(columns_.district),
                                   QLatin1String(columns_.postalCode));
    if (url.isEmpty())
        return;
    // The count rises before the request and drops in the callback. A callback that is dropped
    // because the owner is gone never lowers it.
    ++pending_;
    ask(url, this, [this](Answer answer, const Address& address) {
        --pending_;
        guarded([&] { apply(answer, address); });
    });
}

void AddressLookup::apply(Answer answer, const Address& address)
{
    // A failure leaves the record untouched and shows nothing.
    if (answer == Answer::Failure)
        return;
    if (answer == Answer::NotFound) {
        ShowMessage(QStringLiteral("Nenhum endereço encontrado."));
        return;
    }
    // The record may have been saved or cancelled while the answer was on its way.
    if (!editing())
        return;
    auto put = [this](const char* column, const QString& value) {
        TField* f = record_->FieldByName(QLatin1String(column));
        f->setAsString(fitted(f, value));
    };
    put(columns_.street, address.logradouro);
    put(columns_.district, address.bairro);
    put(columns_.complement, address.complemento);
    int city = 0;
    if (!address.ibge.isEmpty()) {
        // Looks up the city whose codibge matches the IBGE code; when none is found, city stays 0
        // and the city column is not written.
        TADOQuery search(nullptr, record_->Connection());
        search.SQL.Add(QStringLiteral("select CODCID from cidade"));
        search.SQL.Add(QStringLiteral("where codibge = :codibge"));
        search.ParamByName(QStringLiteral("codibge")).setValue(address.ibge);
        search.Open();
        if (!search.IsEmpty())
            city = search.FieldByName(QStringLiteral("CODCID"))->AsInteger();
    }
    // beforeCity runs whether or not a city was found.
    if (beforeCity)
        beforeCity();
    if (city)
        record_->FieldByName(QLatin1String(columns_.city))->setAsInteger(city);
    if (afterFill)
        afterFill();
}

} // namespace zedmar
