#pragma once
// The boleto component: the beneficiary, the bank (through its bank class), the titles, and
// the frames of remittance files (CNAB 400 / 240) and return files.

#include "collections/boleto/BoletoTypes.h"
#include "collections/boleto/ZERuBanco.h"
#include "collections/boleto/ZERuBoletoConfiguracoes.h"
#include "collections/boleto/ZERuCedente.h"
#include "collections/boleto/ZERuTitulo.h"

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QIODevice;
class TZERuMail;

namespace zedmar {

class TZERuBoleto;

/// What the component needs of a print component (the layouts come with the print area).
class TZERuBoletoFCClass {
public:
    virtual ~TZERuBoletoFCClass() = default;
    TZERuBoleto* ZERuBoleto = nullptr;
    virtual void Imprimir() = 0;
};

class TListadeBoletos {
public:
    int Count() const { return int(items_.size()); }
    bool isEmpty() const { return items_.empty(); }
    TZERuTitulo& operator[](int i) const { return *items_.at(size_t(i)); }
    TZERuTitulo* Last() const { return items_.empty() ? nullptr : items_.back().get(); }
    int Add(std::unique_ptr<TZERuTitulo> t)
    {
        items_.push_back(std::move(t));
        return Count() - 1;
    }
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<TZERuTitulo>> items_;
};

class TZERuBoleto {
public:
    TZERuBoleto();
    ~TZERuBoleto();
    TZERuBoleto(const TZERuBoleto&) = delete;
    TZERuBoleto& operator=(const TZERuBoleto&) = delete;

    bool Homologacao = false;
    QString PrefixArqRemessa;
    QString NomeArqRemessa;
    QString DirArqRemessa;
    QString NomeArqRetorno;
    QString DirArqRetorno;
    int NumeroArquivo = 0;
    QDate DataArquivo;
    QDate DataCreditoLanc;
    bool LeCedenteRetorno = false;
    TZERuLayoutRemessa LayoutRemessa = TZERuLayoutRemessa::c400;
    bool ImprimirMensagemPadrao = true;
    bool RemoveAcentosArqRemessa = false;
    bool LerNossoNumeroCompleto = false;

    TZERuBanco& Banco() { return *banco_; }
    const TZERuBanco& Banco() const { return *banco_; }
    TZERuCedente& Cedente() { return *cedente_; }
    const TZERuCedente& Cedente() const { return *cedente_; }
    TListadeBoletos& ListadeBoletos() { return lista_; }
    const TListadeBoletos& ListadeBoletos() const { return lista_; }
    /// The sub-component "Configuracoes": log and web-service settings.
    TConfiguracoes& Configuracoes() { return configuracoes_; }
    const TConfiguracoes& Configuracoes() const { return configuracoes_; }

    TZERuBoletoFCClass* ZERuBoletoFC() const { return fc_; }
    void SetZERuBoletoFC(TZERuBoletoFCClass* fc);
    /// The mail component the slips are sent through (TZERuBoletoFCBase::SendEmail). A weak
    /// link: it reads null once that component is destroyed.
    TZERuMail* MAIL() const;
    void SetMAIL(TZERuMail* mail);

    TZERuTitulo& AddTitle();
    void Print();
    void CheckBeneficiaryData();
    void AddStandardMessages(const TZERuTitulo& t, QStringList& list) const;

    /// Writes the remittance file and returns its path. The records go straight into a file
    /// beside the final one, which replaces it only when complete: a refused title leaves no
    /// file and no earlier remittance is lost.
    QString GenerateRemittance(int number);
    /// Writes the remittance into `stream` as it is made (bytes in Windows-1252, lines ended
    /// by CR LF) and returns the path the content belongs to. When a title is refused the
    /// exception leaves what was already written in the stream, to be thrown away.
    QString GenerateRemittanceToStream(int number, QIODevice& stream);
    /// Reads `NomeArqRetorno` (or the stream when given) into the title list, line by line.
    void ReadReturn(QIODevice* stream = nullptr);

    static TZERuTipoCobranca TipoCobrancaByBankNumber(int number, const QString& extraCode);

private:
    void checkRemittance();
    QString remittancePath();
    void writeRemittance(int number, QIODevice& device, const QString& path);

    std::unique_ptr<TZERuCedente> cedente_;
    std::unique_ptr<TZERuBanco> banco_;
    TListadeBoletos lista_;
    TConfiguracoes configuracoes_;
    TZERuBoletoFCClass* fc_ = nullptr;
    QPointer<TZERuMail> mail_;
};

} // namespace zedmar
