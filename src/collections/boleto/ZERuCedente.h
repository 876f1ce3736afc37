#pragma once
// The beneficiary (cedente) of a boleto component: firm, bank account and agreement data.

#include "collections/boleto/BoletoTypes.h"

#include <QString>

namespace zedmar {

class TZERuBoleto;

class TZERuCedenteWS {
public:
    QString ClientID, ClientSecret, KeyUser, Scope;
    bool IndicadorPix = false, IndicadorEmail = false, IndicadorSMS = false;
};

class TZERuBoletoChavePIX {
public:
    TZERuPIXTipoChave TipoChavePIX = TZERuPIXTipoChave::tchNenhuma;
    QString Chave;
};

class TZERuCedente {
public:
    explicit TZERuCedente(TZERuBoleto* boleto) : ZERuBoleto(boleto) {}

    TZERuBoleto* ZERuBoleto;
    QString Nome, FantasiaCedente, CodigoCedente, CodigoTransmissao;
    QString AgenciaDigito, ContaDigito, Modalidade, Convenio;
    TZERuTipoCarteira TipoCarteira = TZERuTipoCarteira::tctSimples;
    TZERuResponEmissao ResponEmissao = TZERuResponEmissao::tbCliEmite;
    TZERuCaracTitulo CaracTitulo = TZERuCaracTitulo::tcSimples;
    QString Logradouro, NumeroRes, Complemento, Bairro, Cidade, UF, CEP, Telefone;
    QString DigitoVerificadorAgenciaConta;
    TZERuCedenteWS CedenteWS;
    TZERuIdentDistribuicao IdentDistribuicao = TZERuIdentDistribuicao::tbClienteDistribui;
    QString Operacao;
    TZERuBoletoChavePIX PIX;
    int DocumentType = 1; ///< read by DocumentTypeCode; bank classes use 1 and 2

    const QString& CNPJCPF() const { return cnpjcpf_; }
    const QString& Agencia() const { return agencia_; }
    const QString& Conta() const { return conta_; }
    TZERuPessoaCedente TipoInscricao() const { return tipoInscricao_; }

    /// Keeps the digits and validates them as a CPF (11 digits or a natural person) or a
    /// CNPJ; stores the formatted number. An invalid number raises "CPF inválido." or
    /// "CNPJ inválido.".
    void SetCNPJCPF(const QString& value);
    /// A non-zero number is stored zero-padded to the bank's agency / account length.
    void SetAgencia(const QString& value);
    void SetConta(const QString& value);
    void SetTipoInscricao(TZERuPessoaCedente value) { tipoInscricao_ = value; }

private:
    QString cnpjcpf_, agencia_, conta_;
    TZERuPessoaCedente tipoInscricao_ = TZERuPessoaCedente::pJuridica;
};

/// Check digits of CPF and CNPJ (modulus 11).
bool IsValidCPF(const QString& digits);
bool IsValidCNPJ(const QString& digits);

} // namespace zedmar
