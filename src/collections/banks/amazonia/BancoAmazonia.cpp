// Banco da Amazônia's constants and the names of its remittance files, numbered per day.

#include "collections/banks/amazonia/BancoAmazonia.h"
#include "collections/boleto/BoletoException.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/ZERuBoleto.h"
#include "platform/core/Clock.h"

#include <QDir>
#include <QFileInfo>

namespace zedmar {

using namespace cnab;

// TamanhoMaximoNossoNum starts at PrintedNossoNumeroLength. MaxNossoNumeroLength treats any other
// value as a width set by a return reader.
TZERuBancoAmazonia::TZERuBancoAmazonia(TZERuBanco* owner) : TZERuBancoClass(owner)
{
    Numero = 3;
    Digito = 5;
    Nome = QStringLiteral("Banco da Amazônia");
    TamanhoMaximoNossoNum = PrintedNossoNumeroLength;
    agencyLength_ = 3;
    accountLength_ = 7;
    CarteiraLength = 3;
    AcceptedInterestCodes = QStringLiteral("123");
}

// An explicit NomeArqRemessa is used as given inside DirArqRemessa. Otherwise the name is built
// from "VAN_AMZ", the date, the code cedente padded or cut to ten characters and the layout tag.
// It then tries .001, .002 and so on, returning the first path that does not exist yet.
QString TZERuBancoAmazonia::RemittanceFileName()
{
    const TZERuBoleto& b = Boleto();
    const QDir dir(b.DirArqRemessa);
    if (!b.NomeArqRemessa.isEmpty())
        return dir.filePath(b.NomeArqRemessa);
    const QString stem = QStringLiteral("VAN_AMZ") + formatDate(Clock::today(), QStringLiteral("yyyymmdd"))
                         + padLeft(Cedente().CodigoCedente, 10, u'0').left(10)
                         + (Layout() == TZERuLayoutRemessa::c240 ? QStringLiteral("_CNAB240REM") : QStringLiteral("_CNAB400REM"));
    // There is no upper bound on n; past 999 the suffix simply grows to four digits.
    for (int n = 1;; ++n) {
        const QString path = dir.filePath(stem + u'.' + QString::number(n).rightJustified(3, u'0'));
        if (!QFileInfo::exists(path))
            return path;
    }
}

// Throws a BoletoException naming the return file and the bank. It is declared [[noreturn]], so
// callers need no else branch after the check.
void TZERuBancoAmazonia::refuseOtherBank()
{
    throw BoletoException(Boleto().NomeArqRetorno + QStringLiteral("não é um arquivo de retorno do ") + Nome);
}

} // namespace zedmar
