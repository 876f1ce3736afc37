#pragma once
// Generation, signature and transmission of an outgoing invoice through the NF-e component,
// with the authorisation check of a document generated before and the handling of the
// authority's refusals. The rows are read and written with bound statements; the form keeps
// what only a form does (printer, tabs, e-mail, boletos, the return to a sales document) and
// is reached through the hooks.
//
//   emissao::Transmissao t(*DM()->Connect, nfe, monta, ganchos);
//   emissao::Desfecho d = t.GeraTransmite(codnfs);   // may Abort() after its message
//
// Files: the document is saved by the component under its own folder and name (the key and
// "-nfe.xml"); IDNFE stores that path. A stored IDNFE is trusted only when it names the file of
// a valid access key; the key is always read from the file name, never cut at fixed positions.

#include <QString>
#include <functional>

class TADOConnection;
class TZERuNFe;
class NotaFiscal;

namespace zedmar::emissao {

class MontaNFe;

enum class Desfecho {
    Autorizada,    ///< authorised: key, protocol and the XML with its protocol stored
    Denegada,      ///< denied (110, 301–303): the processed XML kept, no authorisation stored
    JaTransmitida, ///< the invoice had its key already: nothing done
    Gerada,        ///< generated and signed, not sent ("Gerar")
};

struct GanchosTransmissao {
    /// The rejection of an NCM: the items tab on item `nItem` (1-based, in the list's order), in
    /// edit on its NCM cell.
    std::function<void(int nItem)> abreItemNCM;
    /// A page the user asked to see (help pages of the rejections).
    std::function<void(const QString& endereco)> abreEndereco;
    /// The authority's answer as plain XML text, for the answer display.
    std::function<void(const QString& resposta, const QString& respostaSoap)> mostraResposta;
    /// The printed DANFE of the document the component holds (the PDF is written here).
    std::function<void()> imprime;
};

class Transmissao {
public:
    Transmissao(TADOConnection& conn, TZERuNFe& nfe, MontaNFe& monta, GanchosTransmissao ganchos = {});

    /// "Gerar | Transmitir". Stops (zedmar::Abort) after the message of every refusal and
    /// rejection; a document found authorised by the check before sending completes the row,
    /// is printed and stops too.
    Desfecho GeraTransmite(qint64 codnfs);
    /// "Gerar": builds, signs, saves the XML and its PDF; IDNFE only.
    Desfecho Gera(qint64 codnfs);
    /// The authorisation check of a document generated before: true when the authority holds
    /// it authorised and the row was completed.
    bool Autoriza(qint64 codnfs);

    /// The 44-digit key named by a stored IDNFE (a path ending in key + "-nfe.xml", or the key
    /// itself); empty when it holds no valid key.
    static QString ChaveDe(const QString& idnfe);
    /// The item number after the last "[nItem:" of a rejection text; 0 when there is none.
    static int ItemDaRejeicao(const QString& mensagem);

    /// The NCM help was offered once for an NF-e since the desk was opened.
    bool ajudaNCMOferecida = false;

private:
    void verificaEstoque(qint64 codnfs);
    void verificaNumero(qint64 codnfs);
    NotaFiscal& monta(qint64 codnfs);
    Desfecho gravaResposta(qint64 codnfs, NotaFiscal& nota);
    [[noreturn]] void falha(qint64 codnfs, const QString& tipodoc, const QString& mensagem);
    void ajudaNCM(const QString& mensagem, bool sempre);
    void pdf();

    TADOConnection& conn_;
    TZERuNFe& nfe_;
    MontaNFe& monta_;
    GanchosTransmissao ganchos_;
};

} // namespace zedmar::emissao
