/*
 * TZERuBanco is the facade the boleto talks to: every bank property and operation reads, writes or
 * calls the single bank class it holds. Values set through SetTamanhoMaximoNossoNum,
 * SetLayoutVersaoArquivo and the other setters therefore live in that class and are lost when
 * SetTipoCobranca replaces it with a fresh one. Only the collection type, the payment place and
 * CIP are stored on the facade itself. Set the collection type first, then adjust layout, size and
 * density settings.
 */
#pragma once
// The bank owner of the boleto component. It holds exactly one bank class; setting
// TipoCobranca frees it and creates the class registered for the new collection type.

#include "collections/boleto/BoletoTypes.h"
#include "collections/boleto/ZERuBancoClass.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace zedmar {

class TZERuBoleto;
class TZERuTitulo;

using TZERuBancoFactory = std::function<std::unique_ptr<TZERuBancoClass>(TZERuBanco*)>;

class TZERuBanco {
public:
    // The owner is stored as given and dereferenced by Boleto() without a check, so it must
    // outlive this object. The bank class starts as the base TZERuBancoClass.
    explicit TZERuBanco(TZERuBoleto* owner);
    virtual ~TZERuBanco();

    /// The bank table: one line per collection type that has a class of its own. Types
    /// without a line get the base class, as unknown values do.
    static void RegisterBankClass(TZERuTipoCobranca type, TZERuBancoFactory factory);
    // True only for types passed to RegisterBankClass; any other type still works, through the
    // base class.
    static bool IsRegistered(TZERuTipoCobranca type);

    // Bank classes reach the title list, the cedente and the file settings through this reference.
    TZERuBoleto& Boleto() const { return *boleto_; }
    TZERuBancoClass& BancoClass() const { return *class_; }

    int Numero() const { return class_->Numero; }
    int Digito() const { return class_->Digito; }
    QString Nome() const { return class_->Nome; }
    int NumeroCorrespondente() const { return class_->NumeroCorrespondente; }
    int TamanhoMaximoNossoNum() const { return class_->TamanhoMaximoNossoNum; }
    // Writes into the current bank class, not into this object, so a later SetTipoCobranca
    // discards it.
    void SetTamanhoMaximoNossoNum(int v) { class_->TamanhoMaximoNossoNum = v; }
    int LayoutVersaoArquivo() const { return class_->LayoutVersaoArquivo; }
    void SetLayoutVersaoArquivo(int v) { class_->LayoutVersaoArquivo = v; }
    int LayoutVersaoLote() const { return class_->LayoutVersaoLote; }
    void SetLayoutVersaoLote(int v) { class_->LayoutVersaoLote = v; }
    int CasasDecimaisMoraJuros() const { return class_->CasasDecimaisMoraJuros; }
    void SetCasasDecimaisMoraJuros(int v) { class_->CasasDecimaisMoraJuros = v; }
    QString DensidadeGravacao() const { return class_->DensidadeGravacao; }
    void SetDensidadeGravacao(const QString& v) { class_->DensidadeGravacao = v; }
    const QStringList& OrientacoesBanco() const { return class_->OrientacoesBanco; }
    void SetOrientacoesBanco(const QStringList& v) { class_->OrientacoesBanco = v; }

    TZERuTipoCobranca TipoCobranca() const { return tipo_; }
    void SetTipoCobranca(TZERuTipoCobranca value);

    /// When empty, first set to the bank's default payment place.
    QString LocalPagamento();
    void SetLocalPagamento(const QString& value);
    // Kept on the facade, so it survives a change of collection type.
    QString CIP;

    // These lengths also size the agency and account columns that ReadReturn400 reads from the
    // first detail line.
    int GetAgencyLength() const { return class_->AgencyLength(); }
    int GetCarteiraLength() const { return class_->CarteiraLength; }
    int GetAccountLength() const { return class_->AccountLength(); }
    QString GetAcceptedInterestCodes() const { return class_->AcceptedInterestCodes; }

    // Forwarders to the bank class.
    QString OccurrenceText(TZERuOccurrenceType k) { return class_->OccurrenceText(k); }
    QString ReasonTextByNumber(TZERuOccurrenceType k, int r) { return class_->ReasonTextByNumber(k, r); }
    // The three texts are passed through unchanged; the base class ignores them and returns
    // TamanhoMaximoNossoNum.
    int MaxNossoNumeroLength(const QString& c, const QString& n, const QString& v)
    {
        return class_->MaxNossoNumeroLength(c, n, v);
    }
    QString CarteiraForPrint(const TZERuTitulo& t) { return class_->CarteiraForPrint(t); }
    QString NossoNumeroForPrint(const TZERuTitulo& t) { return class_->NossoNumeroForPrint(t); }
    QString BuildBarcode(const TZERuTitulo& t) { return class_->BuildBarcode(t); }
    QString BuildDigitableLine(const QString& b, const TZERuTitulo& t)
    {
        return class_->BuildDigitableLine(b, t);
    }
    // The write and read calls act on the current class, so the record layouts follow TipoCobranca
    // at the moment of the call.
    void WriteHeader400(TZERuRemessa& f) { class_->WriteHeader400(f); }
    void WriteHeader240(TZERuRemessa& f) { class_->WriteHeader240(f); }
    void WriteDetail400(const TZERuTitulo& t, TZERuRemessa& f) { class_->WriteDetail400(t, f); }
    void WriteDetail240(const TZERuTitulo& t, TZERuRemessa& f) { class_->WriteDetail240(t, f); }
    void WriteTrailer400(TZERuRemessa& f) { class_->WriteTrailer400(f); }
    void WriteTrailer240(TZERuRemessa& f) { class_->WriteTrailer240(f); }
    void ReadReturn400(TZERuArquivoRetorno& f) { class_->ReadReturn400(f); }
    void ReadReturn240(TZERuArquivoRetorno& f) { class_->ReadReturn240(f); }
    QString RemittanceFileName() { return class_->RemittanceFileName(); }
    QString AgencyAccountForPrint(const TZERuTitulo& t) { return class_->AgencyAccountForPrint(t); }
    virtual QString InstructionKindText(int k) { return class_->InstructionKindText(k); }
    virtual QString InstructionKindCode(int k) { return class_->InstructionKindCode(k); }

private:
    TZERuBoleto* boleto_;
    // Never null: both the constructor and SetTipoCobranca always install a class.
    std::unique_ptr<TZERuBancoClass> class_;
    // Starts at cobNenhum, so setting cobNenhum on a new object returns early and keeps the base
    // class the constructor made.
    TZERuTipoCobranca tipo_ = TZERuTipoCobranca::cobNenhum;
    // Empty means the bank default; LocalPagamento fills it in on the first read.
    QString localPagamento_;
};

} // namespace zedmar
