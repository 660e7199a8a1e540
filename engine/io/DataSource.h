#pragma once
// A readable fish model: a loose X file (FileSource) or a whole model package (PackSource). The
// world names its prototype fish after the source and hands the source to the fish's set-up.
//
// Placeholder: only the name is offered so far. Loading the mesh, opening the model as an X-file
// enumeration, the texture loader and the visitor come with the model loader, which replaces this
// file.

class DataSource {
public:
    DataSource() = default;
    virtual ~DataSource() = default;
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    // The source's name (never null).
    virtual const char* GetName() const = 0;
};
