// Sicredi's constants, its payment place and the names of its remittance files.

#include "collections/banks/sicredi/BancoSicredi.h"
#include "collections/boleto/BoletoException.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/ZERuBoleto.h"
#include "platform/core/Clock.h"

#include <QDir>
#include <QFileInfo>

namespace zedmar {

using namespace cnab;

// Sets the bank's constants and the limits the shared code checks against: the nosso-número
// sequence may have at most 5 digits, the agency 4, the account 5 and the carteira 1. The two
// accepted-code strings list the single characters allowed for interest codes and for the second
// code set.
TZERuBancoSicredi::TZERuBancoSicredi(TZERuBanco* owner) : TZERuBancoClass(owner)
{
    Digito = 10; // printed as 748-X
    Nome = QStringLiteral("Sicredi");
    Numero = 748;
    TamanhoMaximoNossoNum = 5;
    agencyLength_ = 4;
    accountLength_ = 5;
    CarteiraLength = 1;
    AcceptedInterestCodes = QStringLiteral("AB0123");
    AcceptedCodes2 = QStringLiteral("23456789");
    LayoutVersaoArquivo = 81;
    LayoutVersaoLote = 40;
}

QString TZERuBancoSicredi::DefaultPaymentPlace()
{
    return QStringLiteral("Pagável preferencialmente nas cooperativas de crédito do %1").arg(Nome);
}

QString TZERuBancoSicredi::RemittanceFileName()
{
    const TZERuBoleto& b = Boleto();
    const QDir dir(b.DirArqRemessa);
    // A configured file name wins outright and is not checked against files already on disk.
    if (!b.NomeArqRemessa.isEmpty())
        return dir.filePath(b.NomeArqRemessa);
    // The bank's name: beneficiary code, month (1-9, O, N, D) and day; ten files a day.
    const QDate today = Clock::today();
    // Months 1 to 9 give their digit; 10 to 12 index "OND", so October gives 'O' and December 'D'.
    const QChar month = today.month() <= 9 ? QChar(char16_t(u'0' + today.month()))
                                           : QChar(u"OND"[today.month() - 10]);
    // The code is zero-filled to five and cut to its first five characters: code "123" on 5
    // October gives "00123O05".
    const QString base = padLeft(Cedente().CodigoCedente, 5, u'0').left(5) + month
                         + formatDate(today, QStringLiteral("dd"));
    // The extensions are tried in the order .crm, .rm2 to .rm9, then .rm0, and the first path not
    // yet on disk is returned.
    QStringList extensions{QStringLiteral(".crm")};
    for (int n = 2; n <= 9; ++n)
        extensions << QStringLiteral(".rm%1").arg(n);
    extensions << QStringLiteral(".rm0");
    for (const QString& extension : extensions) {
        const QString path = dir.filePath(base + extension);
        if (!QFileInfo::exists(path))
            return path;
    }
    // Reached only when all ten names for today already exist.
    throw BoletoException(QStringLiteral("Número máximo de 10 arquivos de remessa alcançado"));
}

} // namespace zedmar
