#include "sales/quicksale/VendaRegras.h"

#include "platform/core/RoundABNT.h"
#include "platform/data/Parameters.h"

namespace zedmar::venda {

namespace {

constexpr int kMaxPalavras = 5;
constexpr double kTolerancia = 0.00001;

double digitos(const QString& codigo, int inicio, int inteiros, int decimais)
{
    const QString inteira = codigo.mid(inicio - 1, inteiros);
    const QString fracao = codigo.mid(inicio - 1 + inteiros, decimais);
    bool ok1 = false;
    bool ok2 = false;
    const double a = inteira.toInt(&ok1);
    const double b = fracao.toInt(&ok2);
    if (!ok1 || !ok2)
        return 0;
    double escala = 1;
    for (int i = 0; i < decimais; ++i)
        escala *= 10;
    return a + b / escala;
}

} // namespace

bool EhEtiquetaBalanca(const QString& codigo)
{
    return codigo.size() == 13 && codigo.startsWith(u'2');
}

QString CodigoDaEtiqueta(const QString& codigo)
{
    return codigo.mid(1, 6);
}

ItemDaEtiqueta LeEtiqueta(const QString& codigo, bool modoPreco, Currency preco)
{
    ItemDaEtiqueta item;
    if (modoPreco) {
        item.total = Currency::fromDouble(digitos(codigo, 8, 3, 2));
        item.quantidade = preco == Currency() ? 0 : round3(item.total.toDouble() / preco.toDouble());
    } else {
        item.quantidade = round3(digitos(codigo, 8, 2, 3));
        item.total = preco * Currency::fromDouble(item.quantidade);
    }
    return item;
}

void MemoriaEstoque::Limpa()
{
    slots_.fill(Slot{});
}

int MemoriaEstoque::Ocupados() const
{
    int n = 0;
    for (const Slot& s : slots_)
        if (!s.codigo.isEmpty())
            ++n;
    return n;
}

MemoriaEstoque::Resultado MemoriaEstoque::Confere(const QString& codpro, double quantidade, double estoque, double anterior, bool registra)
{
    for (Slot& s : slots_) {
        if (s.codigo == codpro) {
            if (s.estoque - (quantidade + s.retirado) < -kTolerancia)
                return Resultado::FaltaNaMemoria;
            if (registra)
                s.retirado += quantidade;
            return Resultado::Disponivel;
        }
        if (s.codigo.isEmpty()) {
            if (estoque - quantidade < -kTolerancia && round3(quantidade) != round3(anterior))
                return Resultado::FaltaNoEstoque;
            // A refused item leaves the slot free, so correcting the quantity is weighed afresh.
            if (round3(estoque) - quantidade < -kTolerancia)
                return Resultado::FaltaNoEstoque;
            if (registra) {
                s.codigo = codpro;
                s.retirado = quantidade;
                s.estoque = round3(estoque);
            }
            return Resultado::Disponivel;
        }
    }
    // Every slot holds another product: this one is weighed against its current stock alone,
    // without being remembered, so a full memo never lets a sale past an empty shelf.
    return estoque - quantidade < -kTolerancia ? Resultado::FaltaNoEstoque : Resultado::Disponivel;
}

Currency PrecoMinimo(Currency preco, double limitePercentual)
{
    return round2(Currency::fromDouble(preco.toDouble() - preco.toDouble() * limitePercentual / 100.0));
}

QStringList Palavras(const QString& texto)
{
    if (!texto.contains(u' ') || texto.startsWith(u' '))
        return {texto};
    QStringList palavras = texto.split(u' ', Qt::SkipEmptyParts);
    if (palavras.size() > kMaxPalavras)
        palavras = palavras.mid(0, kMaxPalavras);
    return palavras;
}

Busca MontaBusca(TipoBusca tipo, const QString& texto, bool aproximada, bool soComEstoque)
{
    const bool porCodigo = tipo == TipoBusca::CodigoDigitando || tipo == TipoBusca::CodigoLeitor || tipo == TipoBusca::ListaCodigo;
    const bool lista = tipo == TipoBusca::ListaCodigo || tipo == TipoBusca::ListaDescricao;
    const QString coluna = porCodigo ? QStringLiteral("idepro") : QStringLiteral("despro");
    const bool inteiro = !texto.contains(u' ') || texto.startsWith(u' ');
    const QStringList palavras = Palavras(texto);

    Busca b;
    QStringList condicoes;
    for (int i = 0; i < palavras.size(); ++i) {
        bool emQualquerParte = false;
        if (lista)
            emQualquerParte = true;
        else if (tipo == TipoBusca::CodigoLeitor)
            emQualquerParte = false;
        else if (i > 0)
            emQualquerParte = true;
        else if (tipo == TipoBusca::CodigoDigitando && !inteiro && palavras.size() == 1)
            emQualquerParte = true; // a single word followed by blanks: anywhere in the code
        else
            emQualquerParte = aproximada;
        condicoes << QStringLiteral("%1 like :b%2").arg(coluna).arg(i + 1);
        b.valores << (emQualquerParte ? data::likeAnywhere(palavras.at(i)) : data::likePrefix(palavras.at(i)));
    }
    QString where = QStringLiteral("where ") + condicoes.join(QStringLiteral(" and ")) + QStringLiteral(" and invisivel=\"N\"");
    if (soComEstoque)
        where += QStringLiteral(" and qtdpro > 0");
    QString ordem = QStringLiteral("order by produto.") + coluna;
    if (!lista)
        ordem += QStringLiteral(" limit 100");
    b.sql = QStringLiteral("select * from produto\n") + where + u'\n' + ordem;
    return b;
}

Busca BuscaExata(const QString& codigo)
{
    return {QStringLiteral("select * from produto\nwhere idepro = :b1 and invisivel=\"N\"\norder by produto.idepro limit 50"), {codigo}};
}

Busca ListaCurta(bool porCodigo)
{
    return {QStringLiteral("select * from produto\nwhere  invisivel=\"N\"\norder by produto.%1 limit 500")
                .arg(porCodigo ? QStringLiteral("idepro") : QStringLiteral("despro")),
            {}};
}

QList<Currency> DivideParcelas(Currency total, int parcelas)
{
    QList<Currency> valores;
    if (parcelas <= 0)
        return valores;
    const Currency cada = round2(total / Currency(parcelas));
    Currency soma;
    for (int i = 0; i < parcelas - 1; ++i) {
        valores << cada;
        soma += cada;
    }
    valores << total - soma;
    return valores;
}

} // namespace zedmar::venda
