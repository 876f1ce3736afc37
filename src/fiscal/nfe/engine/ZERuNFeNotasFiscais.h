#pragma once
// The documents the NF-e component holds: each NotaFiscal couples one TNFe with its writer and
// reader and keeps its XML as generated, as signed, and the name of its file. The list splits
// a text or file of several documents into notes and signs and validates them all.

#include "fiscal/nfe/model/fisNFe.h"
#include "fiscal/nfe/model/fisNFeR.h"
#include "fiscal/nfe/writer/fisNFeW.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QIODevice;
class TZERuNFe;
class TConfiguracoesNFe;

class NotaFiscal {
public:
    /// A new note with the defaults of the owner's configuration.
    explicit NotaFiscal(TZERuNFe& owner);
    NotaFiscal(const NotaFiscal&) = delete;
    NotaFiscal& operator=(const NotaFiscal&) = delete;

    TNFe NFe;
    TNFeW Writer;
    TNFeR Reader;
    /// The writer's alert lines of the last BuildXml.
    QString Alerts;
    QString ValidationError;
    QString FullValidationError;
    /// Full name of the note's file (set by SaveXml and by loading a file).
    QString XmlFileName;

    /// The signed XML; empty until signed (or loaded from a signed text).
    QString SignedXml() const { return signedXml_; }
    /// The last XML generated or loaded, with the UTF-8 declaration in front.
    QString DocumentXml() const { return documentXml_; }

    QString BuildXml();
    void Sign();
    /// Signs first when still unsigned.
    QString GetSignedXml();
    /// Raises EZERuNFeException when the document does not validate against its schema.
    void Validate();
    bool LoadXml(const QString& text);
    bool SaveXml(const QString& fileName = QString(), const QString& folder = QString());
    /// The stream is emptied and receives DocumentXml (built first when empty).
    bool SaveToStream(QIODevice* stream);

    QString DefaultFileName() const;
    QString DefaultFolder() const;
    QString FullFileName(const QString& fileName = QString(), const QString& folder = QString()) const;

    void Print();
    void SendByEmail(const QString& recipient, const QString& subject, const QStringList& body = {},
                     bool attachPdf = false, const QStringList& cc = {}, const QStringList& attachments = {},
                     const QStringList& replyTo = {});

    int GetStatusCode() const { return NFe.protNFe.cStat; }
    QString GetStatusMessage() const { return NFe.protNFe.xMotivo; }
    bool IsConfirmed() const;
    bool IsProcessed() const;
    QString GetKeyDigits() const;
    /// Replaces the note's XML (the authorisation and the protocol query put the nfeProc here);
    /// a signed text is the signed XML too.
    void SetDocumentXml(const QString& text);

private:
    TConfiguracoesNFe& config() const;
    TZERuNFe& owner_;
    QString signedXml_;
    QString documentXml_;
};

class TNotasFiscais {
public:
    explicit TNotasFiscais(TZERuNFe& owner) : owner_(owner) {}
    TNotasFiscais(const TNotasFiscais&) = delete;
    TNotasFiscais& operator=(const TNotasFiscais&) = delete;

    NotaFiscal& AddNote();
    NotaFiscal& GetNote(int index) { return *notes_.at(std::size_t(index)); }
    const NotaFiscal& GetNote(int index) const { return *notes_.at(std::size_t(index)); }
    NotaFiscal& operator[](int index) { return GetNote(index); }
    int Count() const { return int(notes_.size()); }
    void Clear() { notes_.clear(); }
    auto begin() { return notes_.begin(); }
    auto end() { return notes_.end(); }

    /// Every note in list order; the first failure stops.
    void SignAll();
    void ValidateAll();
    void CheckDanfe() const;
    void PrintDanfe();
    void PrintDanfePdf();
    /// Adds one note per document of the file; true when the list is not empty afterwards.
    bool LoadXmlFile(const QString& fileName, bool rebuild = false);
    /// Adds one note per NFe or nfeProc of the text; true when the list is not empty afterwards.
    bool LoadXmlText(const QString& text, bool rebuild = false);

private:
    TZERuNFe& owner_;
    std::vector<std::unique_ptr<NotaFiscal>> notes_;
};
