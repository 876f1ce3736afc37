// The document list: loading texts and files of several documents, file names, signing NF-e
// and NFC-e (verified with xmlsec1), validation and the QR code that signing writes.

#include "ComponentTestSupport.h"

#include "fiscal/nfe/engine/ZERuDFeXmlUtil.h"

#include <QDir>

using namespace zedmar::test;

namespace {

// Each fixture instance gets a new scratch folder in `work`, and `nfe` is configured to write
// there, so tests never see each other's files.
struct DocumentList : ::testing::Test {
    DocumentList() { configureComponent(nfe, work); }

    // A document as another program would hand it over: built and signed by a second component.
    QString signedText(int number, bool authorised = false)
    {
        // A second component with its own scratch folder builds and signs the document, so the
        // fixture's `nfe` list stays empty and its folders stay untouched.
        TZERuNFe other;
        configureComponent(other, scratchFolder());
        NotaFiscal& note = other.NotasFiscais.AddNote();
        FillBasic(note.NFe);
        note.NFe.ide.nNF = number;
        // The code follows the number so that each document differs. For example, number 3 gives
        // cNF 10000003.
        note.NFe.ide.cNF = 10000000 + number;
        note.Sign();
        // The XML declaration is stripped so that several returned texts can be concatenated into
        // one text, as the tests do.
        if (!authorised)
            return RemoveXmlDeclaration(note.SignedXml());
        TProcNFe& p = note.NFe.protNFe;
        p.tpAmb = TfisTipoAmbiente::taHomologacao;
        p.verAplic = QStringLiteral("SP_NFE_PL009_V4");
        // The protocol names the note by its own key and digest, so the loaded nfeProc refers to
        // the document it wraps.
        p.chNFe = note.GetKeyDigits();
        p.dhRecbto = FiscalDateTime(2024, 5, 10, 10, 31, 0);
        p.nProt = QStringLiteral("135240000000%1").arg(number);
        p.digVal = note.NFe.Signature.DigestValue;
        p.cStat = 100;
        p.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
        return RemoveXmlDeclaration(note.BuildXml());
    }

    QString work = scratchFolder();
    TZERuNFe nfe;
};

} // namespace

// Each note keeps only its own document: the concatenated text is split into one note per NFe, in
// order, and each note's document ends at its own closing tag.
TEST_F(DocumentList, TextsOfSeveralDocumentsGiveOneNoteEach)
{
    const QString first = signedText(1);
    const QString second = signedText(2);
    const QString authorised = signedText(3, true);
    ASSERT_TRUE(authorised.startsWith(QLatin1String("<nfeProc ")));

    // Two bare documents, one right after the other.
    ASSERT_TRUE(nfe.NotasFiscais.LoadXmlText(first + second));
    ASSERT_EQ(nfe.NotasFiscais.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        // The whole-text load still gives each note only its own NFe element as its document.
        EXPECT_TRUE(nfe.NotasFiscais[i].DocumentXml().endsWith(QLatin1String("</NFe>")));
        EXPECT_EQ(nfe.NotasFiscais[i].NFe.ide.nNF, i + 1);
        EXPECT_FALSE(nfe.NotasFiscais[i].SignedXml().isEmpty());
    }

    // Bare documents followed by an nfeProc: each document is a note of its own.
    nfe.NotasFiscais.Clear();
    // A leading declaration, a CRLF between documents and an nfeProc after bare NFe all load. The
    // nfeProc keeps its protocol fields and its whole element as the document.
    ASSERT_TRUE(nfe.NotasFiscais.LoadXmlText(Utf8XmlDeclaration() + first + QStringLiteral("\r\n") + second + authorised));
    ASSERT_EQ(nfe.NotasFiscais.Count(), 3);
    EXPECT_EQ(nfe.NotasFiscais[0].NFe.ide.nNF, 1);
    EXPECT_EQ(nfe.NotasFiscais[1].NFe.ide.nNF, 2);
    EXPECT_EQ(nfe.NotasFiscais[2].NFe.ide.nNF, 3);
    EXPECT_TRUE(nfe.NotasFiscais[2].DocumentXml().endsWith(QLatin1String("</nfeProc>")));
    EXPECT_EQ(nfe.NotasFiscais[2].NFe.protNFe.cStat, 100);
    EXPECT_EQ(nfe.NotasFiscais[2].NFe.protNFe.nProt, "1352400000003");
    EXPECT_TRUE(nfe.NotasFiscais[2].IsConfirmed());

    // A text without a document adds nothing; the result tells whether the list holds notes.
    EXPECT_TRUE(nfe.NotasFiscais.LoadXmlText(QStringLiteral("<retConsSitNFe/>")));
    EXPECT_EQ(nfe.NotasFiscais.Count(), 3);
    nfe.NotasFiscais.Clear();
    // After Clear, the same text yields false because the list has no notes at all.
    EXPECT_FALSE(nfe.NotasFiscais.LoadXmlText(QStringLiteral("<retConsSitNFe/>")));
}

TEST_F(DocumentList, AnEscapedTextLoadsAsTextAndNeverAsMarkup)
{
    NotaFiscal& source = nfe.NotasFiscais.AddNote();
    FillBasic(source.NFe);
    source.NFe.det[0].prod.xProd = QStringLiteral("PARAFUSO <M6> & PORCA &amp;");
    // The code holds text shaped like closing and opening tags. It must come back as text, leaving
    // vProd at 100 rather than 9999.99.
    source.NFe.det[0].prod.cProd = QStringLiteral("</cProd><vProd>9999.99</vProd>");
    const QString xml = source.BuildXml();
    // The literal "&amp;" in the input is escaped once more to "&amp;amp;", so loading restores
    // exactly the original characters.
    ASSERT_TRUE(xml.contains(QLatin1String("PARAFUSO &lt;M6&gt; &amp; PORCA &amp;amp;")));

    // The list is cleared before loading, so the loaded copy is note 0 and not the source note.
    nfe.NotasFiscais.Clear();
    ASSERT_TRUE(nfe.NotasFiscais.LoadXmlText(xml));
    const TProd& prod = nfe.NotasFiscais[0].NFe.det[0].prod;
    EXPECT_EQ(prod.xProd, QStringLiteral("PARAFUSO <M6> & PORCA &amp;"));
    EXPECT_EQ(prod.cProd, QStringLiteral("</cProd><vProd>9999.99</vProd>"));
    EXPECT_EQ(prod.vProd, zedmar::Currency(100));
}

TEST_F(DocumentList, FilesAreDecodedByTheirDeclarationAndRememberTheirName)
{
    // The new name has non-ASCII letters and a bare "&". This file keeps the "&" unescaped, while
    // the Latin-1 file below escapes it.
    const QString nfeText = signedText(5).replace(QStringLiteral("CLIENTE TESTE S/A"), QStringLiteral("AÇÃO & CIA"));
    const QString plain = work + QStringLiteral("/sem-declaracao.xml");
    writeFile(plain, nfeText.toUtf8());
    const QString latin = work + QStringLiteral("/latin1.xml");
    QString declared = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>") + nfeText;
    declared.replace(QStringLiteral("AÇÃO & CIA"), QStringLiteral("AÇÃO &amp; CIA"));
    // The file is written with toLatin1, so "Ç" and "Ã" become single bytes. It only reads back
    // correctly if the loader honours the ISO-8859-1 declaration.
    writeFile(latin, declared.toLatin1());

    ASSERT_TRUE(nfe.NotasFiscais.LoadXmlFile(plain));
    ASSERT_TRUE(nfe.NotasFiscais.LoadXmlFile(latin));
    ASSERT_EQ(nfe.NotasFiscais.Count(), 2);
    EXPECT_EQ(nfe.NotasFiscais[0].NFe.dest.xNome, QStringLiteral("AÇÃO & CIA"));
    EXPECT_EQ(nfe.NotasFiscais[1].NFe.dest.xNome, QStringLiteral("AÇÃO & CIA"));
    // Loading from a file records the path in XmlFileName, one path per note in load order.
    EXPECT_EQ(nfe.NotasFiscais[0].XmlFileName, plain);
    EXPECT_EQ(nfe.NotasFiscais[1].XmlFileName, latin);
    // Whatever encoding the file declared, the document text is held with a UTF-8 declaration
    // afterwards.
    EXPECT_TRUE(nfe.NotasFiscais[1].DocumentXml().startsWith(Utf8XmlDeclaration() + QStringLiteral("<NFe ")));
}

TEST_F(DocumentList, FileNamesFollowTheKeyAndTheFolders)
{
    NotaFiscal& note = nfe.NotasFiscais.AddNote();
    // A note without a built key cannot produce a file name and raises this message instead.
    EXPECT_EQ(raisedText([&] { note.DefaultFileName(); }), QStringLiteral("ID Inválido. Impossível Salvar XML"));
    FillBasic(note.NFe);
    note.BuildXml();
    const QString key = note.GetKeyDigits();
    const QString nfeFolder = PathWithDelim(work + QStringLiteral("/nfe"));
    // With no arguments, the name is the key plus "-nfe.xml" inside the nfe folder under `work`.
    EXPECT_EQ(note.FullFileName(), nfeFolder + key + QStringLiteral("-nfe.xml"));
    EXPECT_EQ(note.FullFileName(QStringLiteral("nota.xml")), nfeFolder + QStringLiteral("nota.xml"));
    // A folder argument replaces the default folder.
    EXPECT_EQ(note.FullFileName(QStringLiteral("nota.xml"), work + QStringLiteral("/outra")), work + QStringLiteral("/outra/nota.xml"));
    // An absolute name is taken as is, and the folder argument is ignored.
    EXPECT_EQ(note.FullFileName(QStringLiteral("/x/y/nota.xml"), work + QStringLiteral("/outra")), QStringLiteral("/x/y/nota.xml"));

    // Saved, then rebuilt with another number: the file name follows the new key, same folder.
    EXPECT_TRUE(note.SaveXml(QString(), work + QStringLiteral("/guardadas")));
    EXPECT_EQ(note.XmlFileName, work + QStringLiteral("/guardadas/") + key + QStringLiteral("-nfe.xml"));
    EXPECT_EQ(readFile(note.XmlFileName), note.DocumentXml().toUtf8());
    note.NFe.ide.nNF = 1002;
    note.BuildXml();
    EXPECT_NE(note.GetKeyDigits(), key);
    EXPECT_EQ(note.XmlFileName, work + QStringLiteral("/guardadas/") + note.GetKeyDigits() + QStringLiteral("-nfe.xml"));
}

TEST_F(DocumentList, SigningAnNFeReadsTheSignatureBackAndSavesThePlainSignedFile)
{
    NotaFiscal& note = nfe.NotasFiscais.AddNote();
    FillBasic(note.NFe);
    // With Salvar on, Sign itself writes the signed document under FullFileName().
    nfe.Configuracoes().Arquivos().Salvar = true;
    note.Sign();

    QString output;
    EXPECT_TRUE(verifiedByXmlSec(note.SignedXml(), output)) << qPrintable(output);
    // After signing, the note's document is the signed text itself.
    EXPECT_EQ(note.SignedXml(), note.DocumentXml());
    EXPECT_EQ(note.NFe.Signature.URI, QStringLiteral("#NFe") + note.GetKeyDigits());
    EXPECT_FALSE(note.NFe.Signature.DigestValue.isEmpty());
    EXPECT_TRUE(note.SignedXml().contains(QStringLiteral("<DigestValue>") + note.NFe.Signature.DigestValue));
    EXPECT_EQ(readFile(note.FullFileName()), note.SignedXml().toUtf8());
    EXPECT_TRUE(note.XmlFileName.isEmpty());
    EXPECT_NO_THROW(note.Validate());

    // Only processed notes are saved when asked so.
    NotaFiscal& second = nfe.NotasFiscais.AddNote();
    FillBasic(second.NFe);
    second.NFe.ide.nNF = 1002;
    // With this option on, an unauthorised note such as this one is not written at signing.
    nfe.Configuracoes().Arquivos().SalvarApenasNFeProcessadas = true;
    second.Sign();
    EXPECT_FALSE(QFileInfo::exists(second.FullFileName()));

    // The document's CNPJ must belong to the certificate's company.
    NotaFiscal& foreign = nfe.NotasFiscais.AddNote();
    FillBasic(foreign.NFe);
    // This CNPJ differs from the one the certificate was issued to, so Sign refuses it.
    foreign.NFe.Emit.CNPJCPF = QStringLiteral("11444777000161");
    EXPECT_EQ(raisedText([&] { foreign.Sign(); }), QStringLiteral("O CNPJ do Documento é diferente do CNPJ do Certificado Digital"));
    // Once any OnAntesDeAssinar handler is set, even one that does nothing, the same note signs
    // without the CNPJ error.
    nfe.SetOnAntesDeAssinar([](QString&, QString&, QString&, QString&, QString&, QString&) {});
    EXPECT_NO_THROW(foreign.Sign());
}

TEST_F(DocumentList, SigningAn400NFCeWritesQrCodeAndConsultAddressOutsideTheSignature)
{
    NotaFiscal& note = nfe.NotasFiscais.AddNote();
    FillNFCe(note.NFe);
    // The environment chooses the homologation addresses expected below for the QR code and for
    // urlChave.
    note.NFe.ide.tpAmb = TfisTipoAmbiente::taHomologacao;
    nfe.Configuracoes().Arquivos().Salvar = true;
    note.Sign();

    const QString key = note.GetKeyDigits();
    EXPECT_TRUE(note.NFe.infNFeSupl.qrCode.startsWith(
        QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/ConsultaQRCode.aspx?p=")
        + key + QStringLiteral("|2|2|1|")))
        << qPrintable(note.NFe.infNFeSupl.qrCode);
    EXPECT_EQ(note.NFe.infNFeSupl.urlChave, QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/consulta"));
    const QString saved = QString::fromUtf8(readFile(note.FullFileName()));
    EXPECT_EQ(saved, note.SignedXml());
    EXPECT_TRUE(saved.contains(QStringLiteral("<infNFeSupl><qrCode>") + note.NFe.infNFeSupl.qrCode
                               + QStringLiteral("</qrCode><urlChave>https://www.homologacao.nfce.fazenda.sp.gov.br/consulta</urlChave></infNFeSupl><Signature")));
    QString output;
    EXPECT_TRUE(verifiedByXmlSec(saved, output)) << qPrintable(output);
    EXPECT_NO_THROW(note.Validate());

    // Layout 3.10 has no consultation address in the document.
    NotaFiscal& old = nfe.NotasFiscais.AddNote();
    FillNFCe(old.NFe);
    // Layout 3.10 writes the QR code as an "?chNFe=" query and leaves urlChave empty.
    old.NFe.infNFe.versao = 3.10;
    // Another number gives another key, so this note's file cannot collide with the first note's.
    old.NFe.ide.nNF = 1002;
    old.Sign();
    EXPECT_TRUE(old.NFe.infNFeSupl.qrCode.contains(QLatin1String("?chNFe=")));
    EXPECT_TRUE(old.NFe.infNFeSupl.urlChave.isEmpty());
}

TEST_F(DocumentList, AnNFCeWithoutCscIsRefusedBeforeAnythingIsWritten)
{
    // An empty CSC makes Sign of an NFC-e raise before any QR code, signature or file is produced.
    nfe.Configuracoes().Geral().SetCSC(QString());
    nfe.Configuracoes().Arquivos().Salvar = true;
    NotaFiscal& note = nfe.NotasFiscais.AddNote();
    FillNFCe(note.NFe);
    EXPECT_EQ(raisedText([&] { note.Sign(); }),
              QStringLiteral("CSC não informado: informe o Código de Segurança do Contribuinte (CSC) e o seu identificador (IdCSC) "
                             "nas configurações da NFC-e antes de emitir."));
    EXPECT_TRUE(note.NFe.infNFeSupl.qrCode.isEmpty());
    // Refused before signing: nothing signed, nothing saved under the note's key.
    EXPECT_TRUE(note.SignedXml().isEmpty());
    note.BuildXml();
    EXPECT_FALSE(QFileInfo::exists(note.FullFileName()));
}

TEST_F(DocumentList, ValidationNamesTheNoteAndShowsSchemaErrorsOnlyWhenAsked)
{
    NotaFiscal& note = nfe.NotasFiscais.AddNote();
    FillBasic(note.NFe);
    // An empty issuer name makes BuildXml record alerts, which the validation message then
    // carries.
    note.NFe.Emit.xNome.clear();
    note.BuildXml();
    ASSERT_FALSE(note.Alerts.isEmpty());

    nfe.Configuracoes().Geral().ExibirErroSchema = false;
    // The brief message is the prefix with the note number, 1001 here, then CRLF and the alerts.
    const QString brief = QStringLiteral("Falha na validação dos dados da nota: 1001\r\n") + note.Alerts;
    EXPECT_EQ(raisedText([&] { note.Validate(); }), brief);
    EXPECT_EQ(note.ValidationError, brief);
    EXPECT_TRUE(note.FullValidationError.startsWith(brief + QStringLiteral("\r\n")));
    EXPECT_GT(note.FullValidationError.size(), brief.size() + 2);

    nfe.Configuracoes().Geral().ExibirErroSchema = true;
    // With ExibirErroSchema on, Validate raises the full message instead of the brief one.
    EXPECT_EQ(raisedText([&] { note.Validate(); }), note.FullValidationError);

    // An nfeProc validates by the NFe inside it.
    nfe.NotasFiscais.Clear();
    ASSERT_TRUE(nfe.NotasFiscais.LoadXmlText(signedText(9, true)));
    EXPECT_NO_THROW(nfe.NotasFiscais[0].Validate());
}
