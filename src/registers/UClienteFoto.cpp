// The customer's photo (tab "Ad&icionais") and the three attached files (beside the
// observation): files on this workstation's disk under the program folder, their paths in the
// customer row, and a photo of reasonable size also in `clientefoto` so that another
// workstation can write it to its own disk.

#include "registers/UCliente.h"

#include "data/DM.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/os/SystemServices.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>

namespace zedmar {

namespace {

const QString kPastaFotos = QStringLiteral("C:\\Zedmar\\Fotos\\Clientes\\");
const QString kPastaAnexos = QStringLiteral("c:\\Zedmar\\Anexos\\");
const QString kFotoPadrao = QStringLiteral("c:\\Zedmar\\photo.bmp");
// Up to this size a photo is shown as a miniature and shared through the database.
constexpr qint64 kFotoPequena = 1000000;
// Above this size the miniature shows the placeholder.
constexpr qint64 kFotoMostrada = 1099999;

TADOQuery* cliente()
{
    return DM()->QuCliente;
}

TField* campo(const QString& nome)
{
    return cliente()->FieldByName(nome);
}

bool editando()
{
    return cliente()->Editing();
}

/// The extension of a chosen photo as the register keeps it: the last four characters, or the
/// last five for ".jpeg"; only the picture kinds the chooser offers.
QString extensaoFoto(const QString& arquivo)
{
    QString ext = arquivo.right(4);
    if (arquivo.size() >= 5 && arquivo.at(arquivo.size() - 5) == u'.')
        ext = arquivo.right(5);
    static const QStringList imagens = {QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".gif"),
                                        QStringLiteral(".bmp"), QStringLiteral(".png")};
    return imagens.contains(ext.toLower()) ? ext : QString();
}

/// The name part of a chosen path (after its last folder separator).
QString nomeArquivo(const QString& caminho)
{
    const int barra = std::max(caminho.lastIndexOf(u'\\'), caminho.lastIndexOf(u'/'));
    return caminho.mid(barra + 1);
}

/// A path of the row as a file of this workstation (the program folder's paths are mapped).
QString local(const QString& caminho)
{
    if (caminho.size() >= 2 && caminho.at(1) == u':')
        return ProgramHome::resolve(caminho);
    return caminho;
}

bool abreDocumento(const QString& arquivo)
{
    // Opened as a document by the desktop, never run as a program.
    return SystemServices::instance().openUrl(QUrl::fromLocalFile(arquivo));
}

QString anexoColuna(int slot)
{
    return QStringLiteral("ANEXO") + QString::number(slot);
}

} // namespace

QString TFrmCliente::ArquivoFoto() const
{
    TADOQuery* q = cliente();
    if (!q->Active() || q->IsEmpty() || campo(QStringLiteral("CODCLI"))->IsNull())
        return {};
    const QString foto = campo(QStringLiteral("FOTOCLI"))->AsString().trimmed();
    if (foto.size() <= 3)
        return {};
    // Whatever the row holds, the photo lives in the photo folder under the customer's code.
    const QString ext = extensaoFoto(foto);
    if (ext.isEmpty())
        return {};
    return ProgramHome::resolve(kPastaFotos + campo(QStringLiteral("CODCLI"))->AsString() + ext);
}

void TFrmCliente::mostraImagem(const QString& arquivo)
{
    QPixmap imagem;
    if (!arquivo.isEmpty() && imagem.load(arquivo)) {
        Image1->setPixmap(imagem.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        Image1->setProperty("arquivo", arquivo);
        return;
    }
    const QString padrao = ProgramHome::resolve(kFotoPadrao);
    if (imagem.load(padrao)) {
        Image1->setPixmap(imagem.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        Image1->setPixmap(QPixmap());
        Image1->setText(QStringLiteral("Sem foto"));
    }
    Image1->setProperty("arquivo", QString());
}

void TFrmCliente::MostraFoto()
{
    const QString arquivo = ArquivoFoto();
    if (arquivo.isEmpty()) {
        mostraImagem({});
        return;
    }
    if (!QFileInfo::exists(arquivo)) {
        // Another workstation added it: its bytes come from the database, into the folder
        // this workstation already has (none: the placeholder).
        TADOQuery foto(nullptr, DM()->Connect);
        foto.SQL.Add(QStringLiteral("select FOTO from clientefoto where codcli = :codcli limit 1"));
        foto.ParamByName(QStringLiteral("codcli")).setValue(campo(QStringLiteral("CODCLI"))->Value());
        foto.Open();
        if (!foto.IsEmpty() && !foto.FieldByName(QStringLiteral("FOTO"))->IsNull()) {
            QFile f(arquivo);
            if (QFileInfo(QFileInfo(arquivo).absolutePath()).isDir() && f.open(QIODevice::WriteOnly))
                f.write(foto.FieldByName(QStringLiteral("FOTO"))->AsBytes());
        }
    }
    const QFileInfo info(arquivo);
    mostraImagem(info.exists() && info.size() <= kFotoMostrada ? arquivo : QString());
}

void TFrmCliente::InsereFoto()
{
    ChecaDireito(rights().edit);
    TADOQuery* q = cliente();
    if (!q->Active() || q->IsEmpty())
        return;
    // The photo is named after the customer's code: a new customer is saved first.
    if (q->State() == dsInsert)
        GravaRegistro();
    if (campo(QStringLiteral("CODCLI"))->IsNull())
        return;
    if (!editando())
        q->Edit();
    QDir().mkpath(ProgramHome::resolve(kPastaFotos));
    const std::optional<QString> escolhido =
        OpenFileDialog(QStringLiteral("Abrir"), QStringLiteral("(*.jpg),(*.jpeg),(*.gif),(*.bmp) (*.jpg *.gif *.bmp *.jpeg)"));
    if (!escolhido || escolhido->isEmpty())
        return;
    const QString ext = extensaoFoto(*escolhido);
    if (ext.isEmpty()) {
        ShowMessage(QStringLiteral("Escolha uma foto do tipo jpg, jpeg, gif ou bmp."));
        Abort();
    }
    QFile origem(*escolhido);
    if (!origem.open(QIODevice::ReadOnly)) {
        ShowMessage(QStringLiteral("Não foi possível ler o arquivo ") + *escolhido + QLatin1Char('.'));
        Abort();
    }
    const qint64 tamanho = origem.size();
    origem.close();
    const QString caminho = kPastaFotos + campo(QStringLiteral("CODCLI"))->AsString() + ext;
    const QString destino = ProgramHome::resolve(caminho);
    // A copy that failed would leave the row naming a file that is not there.
    if (QFileInfo(destino) != QFileInfo(*escolhido)) {
        QFile::remove(destino);
        if (!QFile::copy(*escolhido, destino)) {
            ShowMessage(QStringLiteral("Não foi possível copiar a foto para a pasta de fotos dos clientes."));
            Abort();
        }
    }
    campo(QStringLiteral("FOTOCLI"))->setAsString(caminho);
    if (tamanho > kFotoPequena) {
        campo(QStringLiteral("FOTCONFCLI"))->setAsString(QStringLiteral("S"));
        ShowMessage(QStringLiteral("Operação efetuada com sucesso.\nEsta Foto é muito grande para ser visualizada em "
                                   "minuatura e para ser compartilhadas com os outros terminais de rede, mas ela foi "
                                   "adicionada mesmo assim.\nPara melhor funcionamento, sugerimos que diminua o tamanho "
                                   "da foto para no máximo 1 MB/MegaByte."));
        abreDocumento(destino);
        return;
    }
    mostraImagem(destino);
    campo(QStringLiteral("FOTCONFCLI"))->setAsString(QStringLiteral("N"));
    QFile copia(destino);
    if (!copia.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = copia.readAll();
    const QVariant codigo = campo(QStringLiteral("CODCLI"))->Value();
    TADOQuery existe(nullptr, DM()->Connect);
    existe.SQL.Add(QStringLiteral("select count(*) as total from clientefoto where codcli = :codcli"));
    existe.ParamByName(QStringLiteral("codcli")).setValue(codigo);
    existe.Open();
    TADOQuery grava(nullptr, DM()->Connect);
    grava.SQL.Add(existe.FieldByName(QStringLiteral("total"))->AsInteger() == 0
                      ? QStringLiteral("insert into clientefoto (CODCLI, FOTO) values (:codcli, :foto)")
                      : QStringLiteral("update clientefoto set FOTO = :foto where codcli = :codcli"));
    grava.ParamByName(QStringLiteral("codcli")).setValue(codigo);
    grava.ParamByName(QStringLiteral("foto")).setValue(bytes);
    grava.ExecSQL();
}

void TFrmCliente::VisualizaFoto()
{
    const QString arquivo = ArquivoFoto();
    if (!arquivo.isEmpty() && QFileInfo::exists(arquivo))
        abreDocumento(arquivo);
    else
        ShowMessage(QStringLiteral("Foto não encontrada."));
}

void TFrmCliente::ExcluiFoto()
{
    ChecaDireito(rights().edit);
    if (cliente()->IsEmpty())
        return;
    if (MessageBox(QStringLiteral("Confirma Exclusão?"), QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion) != MsgResult::Yes)
        return;
    if (!editando())
        cliente()->Edit();
    DM()->DsCliente->notifyUpdateData();
    campo(QStringLiteral("FOTOCLI"))->Clear();
    cliente()->Post();
    mostraImagem({});
}

QString TFrmCliente::CopiaAnexo(int codigo, const QString& arquivo)
{
    // Each customer's copies have a folder of their own: a file of the same name attached to
    // another customer never replaces this one.
    return kPastaAnexos + QString::number(codigo) + QLatin1Char('\\') + nomeArquivo(arquivo);
}

void TFrmCliente::atualizaAnexos()
{
    const QList<QPushButton*> botoes = {cxButton10, cxButton13, cxButton16};
    TADOQuery* q = cliente();
    for (int slot = 1; slot <= 3; ++slot) {
        QPushButton* b = botoes.at(slot - 1);
        if (!b)
            continue;
        bool anexado = false;
        if (q->Active() && !q->IsEmpty()) {
            anexado = !campo(anexoColuna(slot))->AsString().isEmpty() || !campo(anexoColuna(slot) + QStringLiteral("BK"))->AsString().isEmpty();
        }
        b->setText((anexado ? QStringLiteral("Anexado (%1)") : QStringLiteral("Anexar (%1)")).arg(slot));
        QFont f = b->font();
        f.setBold(anexado);
        b->setFont(f);
    }
}

void TFrmCliente::Anexa(int slot)
{
    TADOQuery* q = cliente();
    if (!q->Active() || q->IsEmpty())
        return;
    if (q->State() == dsInsert)
        GravaRegistro();
    QDir().mkpath(ProgramHome::resolve(kPastaAnexos));
    const QString coluna = anexoColuna(slot);
    const QString copiaColuna = coluna + QStringLiteral("BK");
    if (!campo(coluna)->AsString().isEmpty()) {
        const QString original = local(campo(coluna)->AsString());
        const QString copia = local(campo(copiaColuna)->AsString());
        if (QFileInfo::exists(original))
            abreDocumento(original);
        else if (!copia.isEmpty() && QFileInfo::exists(copia))
            abreDocumento(copia);
        else
            ShowMessage(QStringLiteral("Arquivo não encontrado."));
        return;
    }
    ChecaDireito(rights().edit);
    const std::optional<QString> escolhido = SaveFileDialog(QStringLiteral("Selecione o Arquivo"), QStringLiteral("*.*"));
    if (!escolhido || escolhido->trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("É necessário selecionar um arquivo antes de prosseguir."));
        return;
    }
    const QList<QPushButton*> botoes = {cxButton10, cxButton13, cxButton16};
    botoes.at(slot - 1)->setText(QStringLiteral("Aguarde"));
    const QString copia = CopiaAnexo(campo(QStringLiteral("CODCLI"))->AsInteger(), *escolhido);
    const QString destino = ProgramHome::resolve(copia);
    QDir().mkpath(QFileInfo(destino).absolutePath());
    // As before, a copy that fails leaves the chosen file as the one the button opens.
    if (QFileInfo(destino) != QFileInfo(*escolhido)) {
        QFile::remove(destino);
        QFile::copy(*escolhido, destino);
    }
    if (!editando())
        q->Edit();
    DM()->DsCliente->notifyUpdateData();
    campo(coluna)->setAsString(*escolhido);
    campo(copiaColuna)->setAsString(copia);
    q->Post();
    atualizaAnexos();
}

void TFrmCliente::RemoveAnexo(int slot)
{
    ChecaDireito(rights().edit);
    if (cliente()->IsEmpty())
        return;
    if (MessageBox(QStringLiteral("Deseja remover este anexo ?"), QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion) != MsgResult::Yes)
        return;
    if (!editando())
        cliente()->Edit();
    DM()->DsCliente->notifyUpdateData();
    campo(anexoColuna(slot))->Clear();
    campo(anexoColuna(slot) + QStringLiteral("BK"))->Clear();
    cliente()->Post();
    atualizaAnexos();
}

} // namespace zedmar
