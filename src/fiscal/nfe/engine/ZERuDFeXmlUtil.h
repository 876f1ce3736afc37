#pragma once
// Text routines of the request flow and the message readers: the UTF-8 XML declaration,
// element contents of an answer found by name (with or without a namespace prefix) and the
// entity decoding of answers.

#include "fiscal/nfe/model/fisConversao.h"
#include "fiscal/nfe/model/fisLeitor.h"

#include <QString>
#include <QStringList>

/// <?xml version="1.0" encoding="UTF-8"?>
QString Utf8XmlDeclaration();
/// True when the first 50 characters declare UTF-8 ("encoding" followed by "utf-8", any case).
bool DeclaresUtf8(const QString& xml);
/// The text with the UTF-8 declaration in front, unchanged when it declares UTF-8 already
/// (the text is Unicode here; it becomes UTF-8 bytes where it is written or sent).
QString ConvertToUtf8Xml(const QString& xml);
/// The text without a leading XML declaration.
QString RemoveXmlDeclaration(const QString& xml);
/// The content of the first element `name` (case ignored), or of the first one behind a
/// namespace prefix ("ns2:name") when there is none; trimmed; empty when absent.
QString ElementContent(const QString& text, const QString& name);
/// The first non-empty ElementContent among `names`, tried in order.
QString FirstElementContent(const QString& text, const QStringList& names);
/// An answer as the message readers read it: the entities of the ampersand, the angle
/// brackets, the quotes, the apostrophe and the hyphen, and the named entities of the
/// accented letters, replaced by their characters.
QString DecodeAnswerEntities(const QString& text);
/// Only the named entities of the accented letters (&aacute; ...): markup entities stay for
/// the reader, which decodes each value once.
QString DecodeAccentEntities(const QString& text);
/// The environment of the answer's first tpAmb in the reader's current group (an unknown code
/// reads as the code table's default).
TfisTipoAmbiente ReadEnvironment(TLeitor& leitor);
