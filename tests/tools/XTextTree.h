#pragma once
// A small reader of text X files for checking generated models: it knows no template layouts, only
// the syntax. Each data object becomes a node with its type, name, the values of its members in
// order (numbers and strings, separators dropped), its references and its child objects.

#include <string>
#include <vector>

namespace tmtest {

struct XNode {
    std::string type;
    std::string name;
    std::vector<std::string> values;
    std::vector<std::string> references;
    std::vector<XNode> children;
    int line = 0;

    double Number(size_t i) const;
    unsigned long Count(size_t i) const;
    const XNode* Child(const std::string& type) const;
    std::vector<const XNode*> ChildrenOf(const std::string& type) const;
};

struct XTemplate {
    std::string name;
    std::string guid;
};

struct XTextTree {
    std::string header;
    std::vector<XTemplate> templates;
    std::vector<XNode> objects;

    const XTemplate* Template(const std::string& name) const;
    std::vector<const XNode*> ObjectsOf(const std::string& type) const;
};

// False with the line and reason in error when the text is not a well-formed text X file.
bool ParseXText(const std::string& text, XTextTree* tree, std::string* error);

} // namespace tmtest
