/*
 * Gives the event detail its default correction-letter conditions and derives the event's
 * authority code and six-digit type code. The authority code is taken from the access key when
 * cOrgao is not set.
 */
#include "fiscal/nfe/engine/fisEventoNFe.h"

QString TDetEvento::CorrectionLetterConditions()
{
    return QStringLiteral(
        "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 de dezembro de "
        "1970 e pode ser utilizada para regularizacao de erro ocorrido na emissao de documento fiscal, desde que o "
        "erro nao esteja relacionado com: I - as variaveis que determinam o valor do imposto tais como: base de "
        "calculo, aliquota, diferenca de preco, quantidade, valor da operacao ou da prestacao; II - a correcao de "
        "dados cadastrais que implique mudanca do remetente ou do destinatario; III - a data de emissao ou de saida.");
}

void TDetEvento::SetCondUso(const QString& value)
{
    xCondUso_ = value.trimmed().isEmpty() ? CorrectionLetterConditions() : value;
}

int TInfEvento::GetOrgaoCode() const
{
    if (cOrgao != 0)
        return cOrgao;
    // Without an explicit cOrgao, the first two digits of the access key are used. For example, a
    // key starting "35" gives 35, and a short or non-numeric key gives 0.
    bool ok = false;
    const int code = chNFe.left(2).toInt(&ok);
    return ok ? code : 0;
}

QString TInfEvento::GetEventCode() const
{
    return EventTypeToCode(tpEvento);
}
