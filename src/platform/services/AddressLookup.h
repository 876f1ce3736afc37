#pragma once
// The postal-code lookup every address form uses: leaving the postal-code edit of a record
// being typed, with its street and district still empty, asks the web service named by
// config.ini [CONFIGURACOES] ENDERECOCEP (an address with %1 where the 8 digits go) on a
// thread of its own; the answer fills the record's street, district, complement and city
// when it comes back, while the record is still being edited.
//
//   // in the form's constructor (the columns of its table)
//   cep_ = new AddressLookup(this, DM()->QuVendedor,
//                            {"CEPVEN", "ENDVEN", "BAIVEN", "COMVEN", "CODCID"});
//   cep_->beforeCity = [] { releCidades(); };   // optional: a city registered meanwhile
//   aoSair(DBEdit7, [this] { cep_->postalCodeLeft(); });
//
// A failed request (no network, another status, not JSON) says nothing; an answer without an
// address says "Nenhum endereço encontrado."; an address already typed is never replaced.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class TADOQuery;
class TDataSet;

namespace zedmar {

class HttpTransport;
struct HttpResponse;

class AddressLookup : public QObject {
    Q_OBJECT
public:
    struct Address {
        QString logradouro;
        QString bairro;
        QString complemento;
        QString ibge;
    };
    enum class Answer { Failure,
                        NotFound,
                        Found };
    /// The record's columns the lookup reads and fills.
    struct Columns {
        const char* postalCode;
        const char* street;
        const char* district;
        const char* complement;
        const char* city; ///< the `cidade`.CODCID the IBGE code names
    };

    /// The service's address for `digits` (config.ini [CONFIGURACOES] ENDERECOCEP, %1 for the
    /// digits); empty when the text is not exactly 8 digits or the template has no %1.
    static QString serviceUrl(const QString& digits);
    /// The service's address for the postal code of a record being typed: only while its street
    /// and district are both empty; else empty.
    static QString serviceUrl(TDataSet* record, const QString& street, const QString& district, const QString& postalCode);
    /// Reads the service's answer: a JSON object (or a list whose first object is the address)
    /// with the keys "logradouro", "bairro", "complemento" and "ibge"; an object carrying "erro"
    /// or an empty list is "no address"; anything else is a failure.
    static Answer parse(const HttpResponse& response, Address& address);
    /// The transport the lookup uses (the program's verified HTTPS client); tests trust their
    /// own authority through it.
    static std::function<std::unique_ptr<HttpTransport>()> transport;
    /// Asks the service at `url` on a worker thread; `done` runs on the main thread with the
    /// answer, and only while `context` still exists by then.
    static void ask(const QString& url, QObject* context, std::function<void(Answer, const Address&)> done);

    /// The lookup of one form's record (`form` owns it; answers after the form is gone are dropped).
    AddressLookup(QObject* form, TADOQuery* record, Columns columns);

    /// Runs before the city is set (the form reads its city list again, so that a city
    /// registered meanwhile is in it) and after the address is written, whatever was found.
    std::function<void()> beforeCity;
    /// Runs once an address has been written (the form shows the city's state, a counter).
    std::function<void()> afterFill;

    /// What leaving the postal-code edit does: asks when the record is being edited and its
    /// street and district are empty.
    void postalCodeLeft();
    /// True while a lookup has not come back yet.
    bool pending() const { return pending_ > 0; }
    /// Applies an answer as if it had just come back (what postalCodeLeft's answer runs).
    void apply(Answer answer, const Address& address);

private:
    bool editing() const;
    TADOQuery* record_;
    Columns columns_;
    int pending_ = 0;
};

} // namespace zedmar
