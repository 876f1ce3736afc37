#include "sales/quicksale/closing/Troco.h"

namespace zedmar::troco {

namespace {

struct Especie {
    int centavos;
    bool cedula;
    const char* nome;
};

const Especie kEspecies[] = {
    {20000, true, "Duzentos Reais"}, {10000, true, "Cem Reais"},     {5000, true, "Cinquenta Reais"},
    {2000, true, "Vinte Reais"},     {1000, true, "Dez Reais"},      {500, true, "Cinco Reais"},
    {200, true, "Dois Reais"},       {100, false, "Um Real"},        {50, false, "Cinquenta Centavos"},
    {25, false, "Vinte e Cinco Centavos"}, {10, false, "Dez Centavos"}, {5, false, "Cinco Centavos"},
    {1, false, "Um Centavo"},
};

} // namespace

QStringList decompoe(Currency troco, const QString& cedula, const QString& moeda)
{
    QStringList linhas;
    // Whole centavos: what a drawer can hand back.
    qint64 resto = troco.rounded(2).raw() / 100;
    if (resto <= 0)
        return linhas;
    for (const Especie& e : kEspecies) {
        const qint64 n = resto / e.centavos;
        if (n == 0)
            continue;
        resto -= n * e.centavos;
        QString tipo = e.cedula ? cedula : moeda;
        if (n > 1)
            tipo += u's';
        linhas << QStringLiteral("%1 %2 de %3").arg(n).arg(tipo, QString::fromUtf8(e.nome));
    }
    return linhas;
}

} // namespace zedmar::troco
