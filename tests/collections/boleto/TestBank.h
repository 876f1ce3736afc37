#pragma once
// A bank class of the tests: number 999, with plain CNAB 400/240 detail writers, so that the
// frame and the base records can be checked without a real bank's layout.

#include "collections/boleto/BoletoException.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/CnabFile.h"
#include "collections/boleto/CnabRecord.h"
#include "collections/boleto/ZERuBoleto.h"

#include <gtest/gtest.h>

namespace zedmar::test {

class TestBank : public TZERuBancoClass {
public:
    explicit TestBank(TZERuBanco* owner) : TZERuBancoClass(owner)
    {
        Numero = 999;
        Nome = QStringLiteral("BANCO TESTE");
        CarteiraLength = 3;
        TamanhoMaximoNossoNum = 6;
        accountLength_ = 7;
    }
    // Refuses the title whose document number is "RECUSA" half-way through a file.
    void WriteDetail400(const TZERuTitulo& t, TZERuRemessa& file) override
    {
        if (t.DocumentNumber == QLatin1String("RECUSA"))
            throw BoletoException(QStringLiteral("recusado"));
        cnab::Record r(400);
        r.put(1, 1, "1", "Identificação do Registro");
        r.put(2, 394, cnab::Text{t.DocumentNumber}, "Número do Documento");
        r.put(395, 400, file.LineCount() + 1, "Sequencial do registro");
        file.Add(r.text());
    }
    void WriteDetail240(const TZERuTitulo& t, TZERuRemessa& file) override
    {
        if (t.DocumentNumber == QLatin1String("RECUSA")) {
            file.LotRecordCount += 2; // counted before refusing, as a careless writer would
            throw BoletoException(QStringLiteral("recusado"));
        }
        file.LotRecordCount += 2;
        // Two segments in one entry, as some writers hand them over.
        file.Add(cnab::padRight(QStringLiteral("P") + t.DocumentNumber, 240) + QStringLiteral("\r\n")
                 + cnab::padRight(QStringLiteral("Q") + t.DocumentNumber, 240));
    }
};

inline constexpr TZERuTipoCobranca TestBankType = TZERuTipoCobranca::cobBancoQITechSCD;

inline void registerTestBank()
{
    TZERuBanco::RegisterBankClass(TestBankType, [](TZERuBanco* owner) {
        return std::unique_ptr<TZERuBancoClass>(new TestBank(owner));
    });
}

/// A component on the test bank with a complete beneficiary.
inline void fillBeneficiary(TZERuBoleto& b)
{
    registerTestBank();
    b.Banco().SetTipoCobranca(TestBankType);
    TZERuCedente& c = b.Cedente();
    c.Nome = QStringLiteral("Loja Exemplo Ltda");
    c.SetCNPJCPF(QStringLiteral("11.222.333/0001-81"));
    c.SetAgencia(QStringLiteral("1234"));
    c.AgenciaDigito = QStringLiteral("5");
    c.SetConta(QStringLiteral("98765"));
    c.ContaDigito = QStringLiteral("4");
    c.CodigoCedente = QStringLiteral("4321");
}

/// Expects `call` to raise a BoletoException whose text is `text`.
template <class F>
void expectMessage(F&& call, const QString& text)
{
    try {
        call();
        ADD_FAILURE() << "no exception, expected: " << text.toStdString();
    } catch (const BoletoException& e) {
        EXPECT_EQ(e.text(), text);
    }
}

template <class F>
QString messageOf(F&& call)
{
    try {
        call();
    } catch (const BoletoException& e) {
        return e.text();
    }
    return {};
}

} // namespace zedmar::test
