#pragma once
// Writes a read X document back as text: every top-level object with its values, children and
// references, against the document's own templates (the text defines none). Read again with
// those templates, it gives the same objects, so a harness can hold the X reader to what it read.

#include "platform/d3dx9/xfile/XDocument.h"

#include <string>

namespace fuzzsupport {

// "xof 0303txt 0032" and the objects; no shorter than minSize bytes (a comment pads it), so that a
// reading budget that grows with the text is at least the one the first reading had.
std::string WriteXDocument(const platform::d3dx9::XDocument& document, size_t minSize);

// An empty string when the two documents hold the same objects (types, names, GUIDs, values in
// order, children and the objects references name), else what differs first.
std::string CompareXDocuments(const platform::d3dx9::XDocument& a, const platform::d3dx9::XDocument& b);

} // namespace fuzzsupport
