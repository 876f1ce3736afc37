/*
 * Moves PIX provider secrets between the `cobrancapix` row and the installation's secret store.
 * The four names are the store keys; `valor` and `guarda` read and write through the store.
 * `migraDaTabela` copies each non-empty secret column of the current row into the store, then
 * clears those columns in one edit that is posted once.
 */
#include "collections/forms/PixSegredos.h"

#include "platform/core/SecretStore.h"
#include "platform/data/ADOQuery.h"

namespace zedmar::pixsegredos {

const QString SicoobChavePrivada = QStringLiteral("pix.sicoob.chaveprivada");
const QString SicoobAccessToken = QStringLiteral("pix.sicoob.accesstoken");
const QString AilosChavePrivada = QStringLiteral("pix.ailos.chaveprivada");
const QString AilosClientSecret = QStringLiteral("pix.ailos.clientsecret");

QString valor(const QString& nome) { return SecretStore::value(nome); }

void guarda(const QString& nome, const QString& segredo) { SecretStore::setValue(nome, segredo); }

void migraDaTabela(TADOQuery* cobrancapix)
{
    // Nothing is touched unless the query is open, stands on a row and is in browse state, that
    // is, not already editing or inserting.
    if (!cobrancapix || !cobrancapix->Active() || cobrancapix->IsEmpty() || cobrancapix->State() != dsBrowse)
        return;
    const struct {
        const char* coluna;
        const QString& segredo;
    } colunas[] = {{"SICOOBARQCHAVEPRITXT", SicoobChavePrivada},
                   {"SICOOBACCESSTOKEN", SicoobAccessToken},
                   {"AILOSARQCHAVEPRITXT", AilosChavePrivada},
                   {"AILOSCLIENTESECRET", AilosClientSecret}};
    bool mudou = false;
    for (const auto& c : colunas) {
        TField* f = cobrancapix->FieldByName(QString::fromLatin1(c.coluna));
        if (f->IsNull() || f->AsString().isEmpty())
            continue;
        guarda(c.segredo, f->AsString());
        // `Edit` is called only before the first change, so all cleared columns share one edit and
        // one `Post`. A row whose secret columns are all empty is never edited.
        if (!mudou)
            cobrancapix->Edit();
        mudou = true;
        f->Clear();
    }
    if (mudou)
        cobrancapix->Post();
}

} // namespace zedmar::pixsegredos
