/*
 * Holds one note (NotaFiscal) and a list of notes (TNotasFiscais), both tied to a TZERuNFe owner
 * that supplies configuration, signing, schema checks, saving, printing and mail. A note's data
 * lives in NFe. BuildXml writes it through Writer into documentXml_. Sign rebuilds and signs that
 * text into signedXml_; for model 65 it also adds the QR code and rebuilds again. Validate checks
 * the signed text when there is one and the unsigned text otherwise. LoadXml goes the other way,
 * reading a text into NFe through Reader, and the list splits a text or file that holds several
 * documents into one NotaFiscal each.
 */
#include "fiscal/nfe/engine/ZERuNFeNotasFiscais.h"

#include "fiscal/nfe/engine/ZERuDFeXmlUtil.h"
#include "fiscal/nfe/engine/ZERuNFe.h"
#include "fiscal/nfe/model/ZERuDFeUtil.h"
#include "fiscal/nfe/model/fisAuxiliar.h"
#include "platform/core/Clock.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

const QString kLineBreak = QStringLiteral("\r\n");

QString folderPart(const QString& fileName)
{
    static const QRegularExpression separator(QStringLiteral("[/\\\\]"));
    const qsizetype cut = fileName.lastIndexOf(separator);
    return cut < 0 ? QString() : fileName.left(cut + 1);
}

} // namespace

// ------------------------------------------------------------------ NotaFiscal

NotaFiscal::NotaFiscal(TZERuNFe& owner) : Writer(NFe), Reader(NFe), owner_(owner)
{
    const TConfiguracoesNFe& cfg = config();
    // The configured model gives 65 for NFCe and 55 for anything else; the version, environment
    // and emission type are also copied from the configuration when the note is created.
    NFe.ide.mod = cfg.Geral().ModeloDF() == TfisModeloDF::moNFCe ? 65 : 55;
    NFe.infNFe.versao = VersionToNumber(cfg.Geral().VersaoDF);
    NFe.ide.tpNF = TOperationType::tnSaida;
    NFe.ide.indPag = TPaymentIndicator::ipVista;
    NFe.ide.verProc = QStringLiteral("ZERuNFe");
    NFe.ide.tpAmb = cfg.WebServices().Ambiente;
    NFe.ide.tpEmis = cfg.Geral().FormaEmissao;
    // The print type is copied only when a DANFE component is attached.
    if (owner.DANFE())
        NFe.ide.tpImp = owner.DANFE()->TipoDANFE();
    NFe.Emit.enderEmit.xPais = QStringLiteral("BRASIL");
    NFe.Emit.enderEmit.cPais = 1058;
    NFe.Emit.enderEmit.nro = QStringLiteral("SEM NUMERO");
    NFe.dest.enderDest.xPais = QStringLiteral("BRASIL");
    NFe.dest.enderDest.cPais = 1058;
}

TConfiguracoesNFe& NotaFiscal::config() const { return owner_.Configuracoes(); }

void NotaFiscal::SetDocumentXml(const QString& text)
{
    documentXml_ = ConvertToUtf8Xml(text);
    // A text counts as signed when it contains "<signature" in any case, so a loaded signed
    // document needs no Sign before GetSignedXml.
    signedXml_ = documentXml_.contains(QLatin1String("<signature"), Qt::CaseInsensitive) ? documentXml_ : QString();
}

QString NotaFiscal::BuildXml()
{
    const TConfiguracoesNFe& cfg = config();
    // Writer options are refreshed from the current configuration on every build.
    Writer.Gerador.Opcoes.FormatoAlerta = cfg.Geral().FormatoAlerta();
    Writer.Gerador.Opcoes.RetirarAcentos = cfg.Geral().RetirarAcentos;
    Writer.Gerador.Opcoes.RetirarEspacos = cfg.Geral().RetirarEspacos;
    Writer.Gerador.Opcoes.IdentarXML = cfg.Geral().IdentarXML;
    Writer.Opcoes.NormatizarMunicipios = cfg.Arquivos().NormatizarMunicipios;
    Writer.Opcoes.PathArquivoMunicipios = cfg.Arquivos().PathArquivoMunicipios;
    Writer.Opcoes.CamposFatObrigatorios = cfg.Geral().CamposFatObrigatorios;
    Writer.Opcoes.ForcarGerarTagRejeicao938 = cfg.Geral().ForcarGerarTagRejeicao938;
    Writer.Opcoes.ForcarGerarTagRejeicao906 = cfg.Geral().ForcarGerarTagRejeicao906;
    Writer.Opcoes.GerarTXTSimultaneamente = false;
    TimeZoneConf().Assign(cfg.WebServices().TimeZoneConf);
    Writer.CSRT = cfg.RespTec().CSRT;
    Writer.IdCSRT = cfg.RespTec().IdCSRT;

    // The key is remembered so a rebuild that changes it can be detected.
    const QString previousId = NFe.infNFe.ID;
    Writer.BuildXml();
    SetDocumentXml(Writer.Gerador.ArquivoFormatoXML);
    // The file follows the key when a rebuild changed it.
    if (!XmlFileName.isEmpty() && NFe.infNFe.ID != previousId)
        XmlFileName = FullFileName(QString(), folderPart(XmlFileName));
    Alerts = Writer.Gerador.ListaDeAlertas.join(kLineBreak);
    return documentXml_;
}

void NotaFiscal::Sign()
{
    TDFeSSL& ssl = owner_.SSL();
    // For NFCe, the owner's CSC is checked before anything is signed.
    if (NFe.ide.mod == 65)
        owner_.CheckNfceCsc();
    // The certificate's CNPJ is compared with the issuer's only when no OnAntesDeAssinar handler
    // is set.
    if (!owner_.HasOnAntesDeAssinar())
        ssl.CheckCertificateCnpj(NFe.Emit.CNPJCPF);
    // Rebuilds from NFe before signing, so any edit made to NFe since the last build is signed.
    const QString xml = ConvertToUtf8Xml(BuildXml());
    signedXml_ = documentXml_ = ssl.Assinar(xml, QStringLiteral("NFe"), QStringLiteral("infNFe"));

    TLeitor leitor;
    leitor.Arquivo = signedXml_;
    // The signature parts are copied back into NFe only when a Signature group is found;
    // DigestValue then feeds the QR code below.
    if (!leitor.ExtractGroup(1, QStringLiteral("Signature")).isEmpty()) {
        NFe.Signature.URI = leitor.ReadAttribute(QStringLiteral("URI"), QStringLiteral("Reference"));
        NFe.Signature.DigestValue = leitor.ReadText(QStringLiteral("DigestValue"));
        NFe.Signature.SignatureValue = leitor.ReadText(QStringLiteral("SignatureValue"));
        NFe.Signature.X509Certificate = leitor.ReadText(QStringLiteral("X509Certificate"));
    }

    if (NFe.ide.mod == 65) {
        const double version = NFe.infNFe.GetVersionNumber();
        // The QR code's recipient is the foreign id when one is filled, otherwise the digits of
        // the CNPJ or CPF.
        const QString recipient = !NFe.dest.idEstrangeiro.trimmed().isEmpty() ? NFe.dest.idEstrangeiro
                                                                              : OnlyDigits(NFe.dest.CNPJCPF);
        NFe.infNFeSupl.qrCode = owner_.BuildNfceQrCode(NFe.ide.cUF, NFe.ide.tpAmb, GetKeyDigits(), recipient.trimmed(),
                                                       NFe.ide.dEmi, NFe.total.ICMSTot.vNF, NFe.total.ICMSTot.vICMS,
                                                       NFe.Signature.DigestValue, version);
        // The consult URL is set only for version 4.0 and later.
        if (version >= 4.0)
            NFe.infNFeSupl.urlChave = owner_.GetNfceConsultUrl(NFe.ide.cUF, NFe.ide.tpAmb, version);
        // infNFeSupl lies outside the signed element: the rebuilt text keeps the signature.
        BuildXml();
        signedXml_ = documentXml_;
    }

    // The file is saved right after signing unless only processed notes are kept; a stored
    // XmlFileName takes precedence over the default path.
    if (config().Arquivos().Salvar && !config().Arquivos().SalvarApenasNFeProcessadas)
        owner_.SaveXmlFile(XmlFileName.isEmpty() ? FullFileName() : XmlFileName, signedXml_, true);
}

QString NotaFiscal::GetSignedXml()
{
    // Signs on first use: calling this on an unsigned note builds, signs and may save the file.
    if (signedXml_.isEmpty())
        Sign();
    return signedXml_;
}

void NotaFiscal::Validate()
{
    const QString xml = signedXml_.isEmpty() ? documentXml_ : signedXml_;
    bool ok = false;
    const TfisVersaoDF version = NumberToVersion(ok, NFe.infNFe.GetVersionNumber());
    const TfisModeloDF model = NFe.ide.mod == 65 ? TfisModeloDF::moNFCe : TfisModeloDF::moNFe;
    // The version, model and state code decide between the authorization and reception layouts,
    // which in turn pick the schema file.
    const TServiceLayoutNFe layout = TZERuNFe::UsesAuthorizationLayout(version, model, NFe.ide.cUF)
                                         ? TServiceLayoutNFe::LayNfeAutorizacao
                                         : TServiceLayoutNFe::LayNfeRecepcao;
    // An nfeProc text validates by its NFe.
    const QString element = EnsureElementNamespace(xml, QStringLiteral("NFe"), NFeNamespace());
    QString errors;
    bool valid = false;
    // A text with no NFe element fails without calling the validator.
    if (element.isEmpty())
        errors = QStringLiteral("NFe não encontrada no XML");
    else
        valid = owner_.SSL().Validar(element, owner_.GetSchemaPathForLayout(layout, NFe.infNFe.GetVersionNumber()), errors);
    if (valid)
        return;
    // ValidationError carries the note number and the build alerts. The full form adds the
    // validator's errors and is thrown only when ExibirErroSchema is set.
    ValidationError = QStringLiteral("Falha na validação dos dados da nota: ") + QString::number(NFe.ide.nNF) + kLineBreak + Alerts;
    FullValidationError = ValidationError + kLineBreak + errors;
    throw EZERuNFeException(config().Geral().ExibirErroSchema ? FullValidationError : ValidationError);
}

bool NotaFiscal::LoadXml(const QString& text)
{
    SetDocumentXml(text);
    // Only the accented-letter entities are decoded here: an escaped "<" or "&" stays escaped
    // for the reader, which decodes each value once, so a text can never turn into markup.
    QString input = DecodeAccentEntities(text);
    // Removes the NFe default namespace declaration only when it is written exactly this way, with
    // double quotes.
    input.remove(QStringLiteral(" xmlns=\"") + NFeNamespace() + QLatin1Char('"'));
    Reader.Leitor.Arquivo = input;
    Reader.ReadXml();
    // Returns true once ReadXml returns.
    return true;
}

QString NotaFiscal::DefaultFileName() const
{
    // The name is the key digits plus -nfe.xml; an ID with no digits throws.
    const QString digits = GetKeyDigits();
    if (digits.isEmpty())
        throw EZERuNFeException(QStringLiteral("ID Inválido. Impossível Salvar XML"));
    return digits + QStringLiteral("-nfe.xml");
}

QString NotaFiscal::DefaultFolder() const
{
    TArquivosConfNFe& files = config().Arquivos();
    // The folder date is the issue date when EmissaoPathNFe is set, and now otherwise.
    const QDateTime date = files.EmissaoPathNFe ? NFe.ide.dEmi : zedmar::Clock::now();
    return PathWithDelim(files.GetNFePath(NFe.Emit.CNPJCPF, NFe.Emit.IE, NFe.ide.mod, date));
}

QString NotaFiscal::FullFileName(const QString& fileName, const QString& folder) const
{
    const QString name = fileName.isEmpty() ? DefaultFileName() : fileName;
    // A name that already contains a folder is returned unchanged, and the folder argument is
    // ignored.
    if (!folderPart(name).isEmpty())
        return name;
    // For example, the name 123-nfe.xml with folder "out" gives "out" with a delimiter added,
    // followed by 123-nfe.xml.
    return (folder.isEmpty() ? DefaultFolder() : PathWithDelim(folder)) + name;
}

bool NotaFiscal::SaveXml(const QString& fileName, const QString& folder)
{
    if (documentXml_.isEmpty())
        BuildXml();
    // XmlFileName is updated before saving, so it names the target even when SaveXmlFile returns
    // false.
    XmlFileName = FullFileName(fileName, folder);
    return owner_.SaveXmlFile(XmlFileName, documentXml_, true);
}

bool NotaFiscal::SaveToStream(QIODevice* stream)
{
    if (documentXml_.isEmpty())
        BuildXml();
    // Buffers and files are emptied first so the note replaces their earlier content; any other
    // device is written at its current position.
    if (auto* buffer = qobject_cast<QBuffer*>(stream)) {
        buffer->buffer().clear();
        buffer->seek(0);
    } else if (auto* file = qobject_cast<QFile*>(stream)) {
        file->resize(0);
        file->seek(0);
    }
    stream->write(documentXml_.toUtf8());
    // Rewound so the reader, such as SendEmail below, starts at the beginning.
    stream->seek(0);
    return true;
}

void NotaFiscal::Print()
{
    if (!owner_.DANFE())
        throw EZERuNFeException(QStringLiteral("Componente DA") + owner_.GetModelName() + QStringLiteral(" não associado."));
    owner_.DANFE()->ImprimirDANFE(&NFe);
}

void NotaFiscal::SendByEmail(const QString& recipient, const QString& subject, const QStringList& body, bool attachPdf,
                             const QStringList& cc, const QStringList& attachments, const QStringList& replyTo)
{
    if (!owner_.MAIL())
        throw EZERuNFeException(QStringLiteral("Componente ZERuMail não associado"));
    QStringList files = attachments;
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    SaveToStream(&stream);
    // The PDF is added only when requested and a DANFE component is attached; otherwise it is left
    // out without an error.
    if (attachPdf && owner_.DANFE()) {
        owner_.DANFE()->ImprimirDANFEPDF(&NFe);
        files << owner_.DANFE()->ArquivoPDF();
    }
    // The XML travels as an in-memory attachment named after the key digits.
    owner_.SendEmail(recipient, subject, body, cc, files, &stream, GetKeyDigits() + QStringLiteral("-nfe.xml"), replyTo);
}

bool NotaFiscal::IsConfirmed() const { return TZERuNFe::IsConfirmedStatus(GetStatusCode()); }
bool NotaFiscal::IsProcessed() const { return TZERuNFe::IsProcessedStatus(GetStatusCode()); }
QString NotaFiscal::GetKeyDigits() const { return OnlyDigits(NFe.infNFe.ID); }

// ------------------------------------------------------------------ TNotasFiscais

NotaFiscal& TNotasFiscais::AddNote()
{
    // Each note lives in its own heap object, so the returned reference stays valid across later
    // AddNote calls.
    notes_.push_back(std::make_unique<NotaFiscal>(owner_));
    return *notes_.back();
}

void TNotasFiscais::SignAll()
{
    // Stops at the first Sign that throws; the notes before it remain signed.
    for (auto& note : notes_)
        note->Sign();
}

void TNotasFiscais::ValidateAll()
{
    // Stops at the first note that fails; later notes are not checked.
    for (auto& note : notes_)
        note->Validate();
}

void TNotasFiscais::CheckDanfe() const
{
    if (!owner_.DANFE())
        throw EZERuNFeException(QStringLiteral("Componente DANFE não associado."));
}

void TNotasFiscais::PrintDanfe()
{
    CheckDanfe();
    // Passes no specific note, unlike NotaFiscal::Print, which passes its own.
    owner_.DANFE()->ImprimirDANFE(nullptr);
}

void TNotasFiscais::PrintDanfePdf()
{
    CheckDanfe();
    owner_.DANFE()->ImprimirDANFEPDF(nullptr);
}

bool TNotasFiscais::LoadXmlText(const QString& text, bool rebuild)
{
    // The text is Unicode already: whatever encoding its declaration names has been applied.
    QString rest = RemoveXmlDeclaration(text.trimmed());
    const QString nfeEnd = QStringLiteral("</NFe>");
    // Splitting continues while a closing NFe tag remains; any text after the last one is dropped.
    while (rest.contains(nfeEnd)) {
        // A document ends with its own closing tag: the first NFe, unless an nfeProc (or
        // procNFe) opens before that NFe closes, in which case the wrapper's end. Looking for
        // the wrapper's end alone would swallow the bare documents before it into one note.
        const qsizetype firstNFeEnd = rest.indexOf(nfeEnd);
        qsizetype end = firstNFeEnd;
        qsizetype endLength = nfeEnd.size();
        for (const QString& wrapper : {QStringLiteral("nfeProc"), QStringLiteral("procNFe")}) {
            const qsizetype open = rest.indexOf(QLatin1Char('<') + wrapper);
            const QString close = QStringLiteral("</") + wrapper + QLatin1Char('>');
            const qsizetype closing = rest.indexOf(close, firstNFeEnd);
            // Take "<NFe>..</NFe><nfeProc><NFe>..</NFe>..</nfeProc>". On the first pass the
            // wrapper opens after the first </NFe>, so the piece ends there. On the next pass
            // nfeProc opens first, so the piece runs to </nfeProc>.
            if (open >= 0 && open < firstNFeEnd && closing >= 0) {
                end = closing;
                endLength = close.size();
                break;
            }
        }
        const QString piece = rest.left(end + endLength);
        rest = rest.mid(end + endLength).trimmed();
        NotaFiscal& note = AddNote();
        note.LoadXml(piece);
        // With rebuild, the loaded text is replaced by one written from the parsed fields.
        if (rebuild)
            note.BuildXml();
    }
    // True when the list holds any note, including notes from earlier loads.
    return Count() > 0;
}

bool TNotasFiscais::LoadXmlFile(const QString& fileName, bool rebuild)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EZERuNFeException(QStringLiteral("Não foi possível abrir o arquivo ") + fileName + QStringLiteral(": ")
                                + file.errorString());
    const QByteArray bytes = file.readAll();
    QString text;
    static const QRegularExpression encoding(QStringLiteral("^\\s*<\\?xml[^>]*encoding=[\"']([^\"']+)[\"']"),
                                             QRegularExpression::CaseInsensitiveOption);
    // The encoding is read from a declaration in the first 200 bytes, taken as Latin-1; with no
    // declaration, UTF-8 is used, and an unknown name also falls back to UTF-8.
    const QRegularExpressionMatch m = encoding.match(QString::fromLatin1(bytes.left(200)));
    const QByteArray declared = m.hasMatch() ? m.captured(1).toLatin1() : QByteArray("UTF-8");
    QStringDecoder decoder(declared.constData());
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    text = decoder(bytes);
    // The old declaration is replaced with a UTF-8 one, since the text is now decoded.
    text = Utf8XmlDeclaration() + RemoveXmlDeclaration(text.trimmed());
    const int before = Count();
    const bool result = LoadXmlText(text, rebuild);
    // Only the notes added by this call get the file name.
    for (int i = before; i < Count(); ++i)
        GetNote(i).XmlFileName = fileName;
    return result;
}
