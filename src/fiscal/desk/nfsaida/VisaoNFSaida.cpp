/*
 * Works out, without touching any widget, what the outgoing-invoice desk shows for an invoice's
 * state, and reads and writes the invoice list's search options in Filtro.ini. AtualizaAbas turns
 * an EstadoNota into tab icons, the header groups' state, the key fields' colour, the
 * document-type radio and the purpose. AtualizaEstadoNota builds on that result and adds the
 * cancelled box and the direction. GravaXMLResposta writes an answer XML where the viewer can open
 * it.
 */
#include "fiscal/desk/nfsaida/VisaoNFSaida.h"

#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"

#include <QFile>
#include <QSaveFile>

namespace zedmar::nfsaida {

namespace {

const QString Secao = QStringLiteral("NFSAIDA");
const QString Arquivo = QStringLiteral("c:\\Zedmar\\Filtro.ini");

QString simNao(bool b) { return b ? QStringLiteral("Sim") : QStringLiteral("Nao"); }

} // namespace

const QStringList& FiltroLista::colunas()
{
    // The order must match the radio buttons: FiltroLista::coluna is an index into this list,
    // while the file stores the column's name rather than the index.
    static const QStringList lista{QStringLiteral("nfsaida.numenfs"), QStringLiteral("cliente.nomcli"),
                                   QStringLiteral("nfsaida.totnfs"), QStringLiteral("nfsaida.numeroped"),
                                   QStringLiteral("cliente.razcli")};
    return lista;
}

FiltroLista FiltroLista::le(const FiltroLista& atual)
{
    const TIniFile ini(Arquivo);
    FiltroLista f = atual;
    // indexOf gives -1 for a missing or unknown FILTRO value, and that keeps the column taken from
    // atual.
    const int lida = colunas().indexOf(ini.ReadString(Secao, QStringLiteral("FILTRO")));
    if (lida >= 0)
        f.coluna = lida;
    f.aproximada = ini.ReadString(Secao, QStringLiteral("APROXIMADA")) == QLatin1String("Sim");
    f.rapida = ini.ReadString(Secao, QStringLiteral("APROXIMADANFS")) == QLatin1String("Sim");
    return f;
}

void FiltroLista::grava() const
{
    TIniFile ini(Arquivo);
    // With no column checked, or with an index beyond the list, no FILTRO key is written and the
    // file keeps its earlier value.
    if (coluna >= 0 && coluna < colunas().size())
        ini.WriteString(Secao, QStringLiteral("FILTRO"), colunas().at(coluna));
    ini.WriteString(Secao, QStringLiteral("APROXIMADA"), simNao(aproximada));
    ini.WriteString(Secao, QStringLiteral("APROXIMADANFS"), simNao(rapida));
}

VisaoNota AtualizaAbas(const EstadoNota& e)
{
    VisaoNota v;
    const bool inserindo = e.cabecalho == dsInsert;
    // Insert also counts as editing, so the header groups can be enabled for a new invoice.
    const bool editando = e.cabecalho == dsEdit || inserindo;
    const int itens = e.temParcelas ? 5 : 1;
    const int vencimentos = e.temParcelas ? 6 : 2;
    switch (e.aba) {
    case Aba::Dados:
        if (inserindo) {
            v.imagemDados = 0;
            v.imagemItens = 1;
            v.imagemVencimentos = 2;
        } else {
            v.imagemDados = editando ? 0 : 4;
            v.imagemItens = itens;
            v.imagemVencimentos = vencimentos;
        }
        // The groups are enabled only while editing an invoice whose key is shorter than six
        // characters. This is decided only on the data tab; the other tabs leave the optional
        // empty.
        v.gruposCabecalho = editando && e.chave.size() < 6;
        break;
    case Aba::Itens:
        v.imagemItens = itens;
        break;
    case Aba::Vencimentos: {
        const bool comParcelas = !e.vencimentosEmEdicao && e.temParcelas;
        v.imagemItens = comParcelas ? 5 : 1;
        v.imagemVencimentos = comParcelas ? 6 : 2;
        break;
    }
    }
    // Outside insert this block overrides the per-tab icons. With a key, all three icons and the
    // key colour are replaced. Without a key, only the data icon changes and a different colour is
    // set, keeping the item and instalment icons chosen above. So the per-tab choices survive
    // whole only while inserting.
    if (!inserindo) {
        if (!e.chave.isEmpty()) {
            v.imagemDados = 4;
            v.imagemItens = 5;
            v.imagemVencimentos = 6;
            v.corChave = QColor(224, 226, 235);
        } else {
            v.imagemDados = 10;
            v.corChave = QColor(255, 217, 217);
        }
    }
    // The optional stays empty, and so the radio keeps its current choice, while instalments are
    // being edited or for any other document type.
    if (!e.vencimentosEmEdicao && (e.tipodoc == QLatin1String("NFC") || e.tipodoc == QLatin1String("NFE") ||
                                   e.tipodoc == QLatin1String("NFS")))
        v.tipoDocumento = e.tipodoc;
    // NFREF must match exactly. Anything else, including blank, shows "Normal".
    for (const char* f : {"Compl", "Devol", "Ajuste"})
        if (e.nfref == QLatin1String(f))
            v.finalidade = QLatin1String(f);
    if (v.finalidade.isEmpty())
        v.finalidade = QStringLiteral("Normal");
    return v;
}

VisaoNota AtualizaEstadoNota(const EstadoNota& e)
{
    VisaoNota v = AtualizaAbas(e);
    v.canceladaHabilitada = e.cancelada == QLatin1String("S");
    // Only "E" means entry; a blank or any other TIPONFS shows Saída.
    v.saida = e.tiponfs != QLatin1String("E");
    return v;
}

QString GravaXMLResposta(const QStringList& linhas)
{
    const QString caminho = ProgramHome::resolveForWrite(QStringLiteral("temp.xml"));
    // QSaveFile writes to a temporary file and replaces temp.xml only on commit. A failed open,
    // write or commit leaves any earlier file in place and gives an empty path. The lines are
    // joined with CRLF and written as UTF-8.
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(linhas.join(QStringLiteral("\r\n")).toUtf8()) < 0 || !arquivo.commit())
        return {};
    return caminho;
}

} // namespace zedmar::nfsaida
