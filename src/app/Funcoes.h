#pragma once
// The toolbox of free routines that almost every form calls: text for SQL and files,
// digit tests, rounding, HH:MM arithmetic, splitting search text into words, file copies,
// mail hand-over, help pages, the amount in Portuguese words, and the CPF and CNPJ check
// digits. No routine keeps state; the character replacers return a new text.

#include <QDate>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <stdexcept>

class QImage;
class QWidget;

/// A dynamic array of texts: the parts of SeparaTexto.
using aStrings = QStringList;

/// A text that should hold a number and does not (HH:MM, a digit of a CPF/CNPJ).
class EConversaoNumero : public std::runtime_error {
public:
    explicit EConversaoNumero(const QString& text);
};

// ---- text for SQL and files
QString VirgulaParaPonto(const QString& texto);
QString TiraAspas(const QString& texto);
QString BarraParaDireita(const QString& texto);
QString PontoParaVirgula(const QString& texto);
QString TiraPontos(const QString& texto);
QString PontoVirgulaParaEspaco(const QString& texto);
QString VirgulaParaPontoVirgula(const QString& texto);
QString PontoVirgulaParaQuebra(const QString& texto);
QString QuebraParaEspaco(const QString& texto);
QString TiraPontuacao(const QString& texto);
QString TiraEspacos(const QString& texto);
QString RemoveAcentos(const QString& texto);

// ---- tests and numbers
bool SoNumeros(const QString& texto);
int PosicaoFinal(const QString& subtexto, const QString& texto);
double Arredonda(double valor, int casas);
int UltimoDiaDoMes(const QDate& data);
int HoraParaMinutos(const QString& hora);
QString MinutosParaHora(int minutos);
QString DiferencaHoras(const QString& inicio, const QString& fim);
QString ValorPorExtenso(double valor);
QString CentenaPorExtenso(const QString& tresDigitos);

// ---- split
void SeparaTexto(const QString& texto, QChar delimitador, aStrings& partes, int& ultimo);

// ---- files, folders and the desktop
QString PastaMeusDocumentos();
QString PastaWindows();
void CopiaArquivo(const QString& origem, const QString& destino);
void CopiaArquivoSilencioso(const QString& origem, const QString& destino);
bool CopiaPasta(const QString& origem, const QString& destino);
void MoveArquivo(const QString& pastaOrigem, const QString& pastaDestino, const QString& nome);
void AbreVideo(const QString& pagina);
/// "Personalizar" of the report buttons: asks first, then opens the report designer on
/// `templateName` for the administrator, saying where the shipped templates are.
void PersonalizaRelatorio(const QString& templateName);
/// Shrinks the JPEG file `arquivo` in place to `largura` pixels wide (height in proportion),
/// written with the quality 2 × largura; the original is kept as ".$$$" until the new file is
/// written and put back when writing fails. True when the file was shrunk.
bool RedimensionaFoto(const QString& arquivo, int largura);
/// Bilinear resampling of `origem` into `destino` (whose size is the target's), in 16.16
/// fixed point, 24 bits per pixel.
void RedimensionaBitmap(const QImage& origem, QImage& destino);
/// The address of the help pages ("…/videos/" + page).
QString EnderecoVideos();
/// A button picture of the installation's help folder (c:\Zedmar\Ajuda\Colorido\`nome`); an
/// empty icon when the file is missing or cannot be read.
QIcon GlifoDaAjuda(const QString& nome);

// ---- mail through the user's mail client (-1: no client; 0: handed over)
int EnviaEmail(const QString& remetente, const QString& destinatario, const QString& assunto, QWidget* janela,
               bool mostraDialogo, const QString& anexo, const QString& corpo);
int EnviaEmailHtml(const QString& remetente, const QString& destinatario, const QString& assunto,
                   const QString& semCorpo, QWidget* janela, bool mostraDialogo, const QString& anexo,
                   const QString& corpo);
int EnviaEmailAnexos(const QString& remetente, const QString& destinatario, const QString& assunto,
                     QWidget* janela, bool mostraDialogo, const QStringList& anexos, const QString& corpo);

// ---- CPF and CNPJ
/// True when the 11 digits carry their two check digits and are not one repeated digit.
/// False for any other text.
bool CPFValido(const QString& digitos);
/// True when the 14 digits carry their two check digits and are not one repeated digit.
/// False for any other text.
bool CNPJValido(const QString& digitos);
/// The test a register runs when the user leaves its CPF edit: `texto` is the edit's text
/// without mask characters. Empty or starting with a blank: nothing. A non-digit: the
/// number-conversion error. Wrong check digits or one repeated digit: "CPF Inválido", the
/// focus back into `edit`, and the silent stop. The registers run it on leaving the edit
/// and again when the row is saved.
void ValidaCPF(const QString& texto, QWidget* edit);
/// As ValidaCPF for a CNPJ ("CNPJ Inválido").
void ValidaCNPJ(const QString& texto, QWidget* edit);
