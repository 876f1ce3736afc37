// The answer tab: what the tax authority answered to the last call of the desk. MemoResp
// holds the service's answer, memoRespWS the whole raw answer, and WBResposta shows the
// answer as indented XML text. The tab stays hidden until an answer is shown; once shown it
// stays until the desk closes.

#include "fiscal/desk/form/UNFSaida.h"

#include "fiscal/desk/nfsaida/VisaoNFSaida.h"

#include <QFont>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace zedmar {

namespace {

QPlainTextEdit* memo(QWidget* pai, const char* nome)
{
    auto* m = new QPlainTextEdit(pai);
    m->setObjectName(QLatin1String(nome));
    m->setReadOnly(true);
    m->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return m;
}

QGroupBox* grupo(QWidget* pai, const QString& titulo, QWidget* conteudo)
{
    auto* g = new QGroupBox(titulo, pai);
    auto* v = new QVBoxLayout(g);
    v->setContentsMargins(4, 4, 4, 4);
    conteudo->setParent(g);
    v->addWidget(conteudo);
    return g;
}

} // namespace

QString TFrmNFSaida::XmlLegivel(const QString& texto)
{
    const QString limpo = texto.trimmed();
    if (!limpo.startsWith(QLatin1Char('<')))
        return texto;
    QString saida;
    QXmlStreamReader leitor(limpo);
    QXmlStreamWriter escritor(&saida);
    escritor.setAutoFormatting(true);
    escritor.setAutoFormattingIndent(2);
    while (!leitor.atEnd()) {
        leitor.readNext();
        if (leitor.hasError())
            break;
        if (leitor.isStartDocument() || leitor.isEndDocument())
            continue;
        if (leitor.isWhitespace())
            continue;
        escritor.writeCurrentToken(leitor);
    }
    // Text that is not well-formed XML is shown as it came.
    return leitor.hasError() ? texto : saida.trimmed();
}

void TFrmNFSaida::buildResposta()
{
    auto* v = new QVBoxLayout(TabSheet6);
    auto* titulo = new QLabel(QStringLiteral("Retorno do último envio ou consulta à SEFAZ"), TabSheet6);
    titulo->setObjectName(QStringLiteral("LblResposta"));
    v->addWidget(titulo);
    auto* divisor = new QSplitter(Qt::Vertical, TabSheet6);
    divisor->setObjectName(QStringLiteral("SplitterResposta"));
    v->addWidget(divisor, 1);
    WBResposta = memo(divisor, "WBResposta");
    WBResposta->setLineWrapMode(QPlainTextEdit::NoWrap);
    divisor->addWidget(grupo(divisor, QStringLiteral("Resposta"), WBResposta));
    auto* baixo = new QSplitter(Qt::Horizontal, divisor);
    MemoResp = memo(baixo, "MemoResp");
    memoRespWS = memo(baixo, "memoRespWS");
    baixo->addWidget(grupo(baixo, QStringLiteral("Retorno do serviço"), MemoResp));
    baixo->addWidget(grupo(baixo, QStringLiteral("Retorno completo do WebService"), memoRespWS));
    divisor->addWidget(baixo);
    divisor->setStretchFactor(0, 3);
    divisor->setStretchFactor(1, 1);
}

void TFrmNFSaida::PreencheResposta(const QString& resposta, const QString& respostaCompleta)
{
    MemoResp->setPlainText(resposta);
    memoRespWS->setPlainText(respostaCompleta);
    MostraXML();
}

void TFrmNFSaida::MostraXML()
{
    const QString texto = MemoResp->toPlainText();
    // The answer is also left in "temp.xml" of the program's folder, where it may be opened.
    nfsaida::GravaXMLResposta(texto.split(QLatin1Char('\n')));
    WBResposta->setPlainText(XmlLegivel(texto));
}

void TFrmNFSaida::MostraAbaResposta()
{
    const int indice = PageControl1->indexOf(TabSheet6);
    PageControl1->setTabVisible(indice, true);
    mostraAba(TabSheet6);
}

void TFrmNFSaida::MostraResposta(const QString& resposta, const QString& respostaCompleta)
{
    PreencheResposta(resposta, respostaCompleta);
    MostraAbaResposta();
}

} // namespace zedmar
