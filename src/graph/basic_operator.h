#pragma once
// Colour and vector parameters. Each component is a float or integer parameter of its own
// (the vector's parameters); the vector only reads the blob's encoding for all of them and
// connects its link. Readers go through the getters, which pull every component.

#include <array>
#include <cstdint>

#include "graph/float_operator.h"
#include "graph/int_operator.h"
#include "math/vector.h"

namespace zf {

class BasicOperator : public Operator {
public:
    // Mode byte, then the constant of the class, one curve per component, or a link.
    void load(BlobReader& in) override;
    // A link names an adapter with one nested float output per component.
    void resolveLinks(const ItemTable& items) override;
    // Components are pulled by the getters; the vector itself has nothing to compute.
    void execute() override {}

    int linkIndex() const { return source_.linkIndex; }
    const ParameterSource& source() const { return source_; }

protected:
    virtual void readConstant(BlobReader& in) = 0;
    // The width of the adapter a link must name: 2, or 4 for three and four components (a
    // three-component vector takes the adapter's first three).
    virtual int linkWidth() const = 0;

private:
    ParameterSource source_;
};

// Channels red, green, blue, alpha as integers 0 to 255 (the low 8 bits of each component).
class ColorOperator : public BasicOperator {
public:
    ColorOperator();
    int getTypeId() const override { return int(TypeId::ColorOperator); }
    std::array<std::uint8_t, 4> getColor();
    // Channel i from bits 8i to 8i + 7.
    void setColor(std::uint32_t packed);

protected:
    void readConstant(BlobReader& in) override;
    int linkWidth() const override { return 4; }

private:
    std::array<IntOperator*, 4> channels_;
};

class Vector2FloatOperator : public BasicOperator {
public:
    Vector2FloatOperator();
    int getTypeId() const override { return int(TypeId::Vector2FloatOperator); }
    Vector2 get();
    void set(Vector2 v);

protected:
    void readConstant(BlobReader& in) override;
    int linkWidth() const override { return 2; }

private:
    FloatOperator* x_;
    FloatOperator* y_;
};

class Vector2IntOperator : public BasicOperator {
public:
    Vector2IntOperator();
    int getTypeId() const override { return int(TypeId::Vector2IntOperator); }
    Vector2i get();
    void set(Vector2i v);

protected:
    void readConstant(BlobReader& in) override;
    int linkWidth() const override { return 2; }

private:
    IntOperator* x_;
    IntOperator* y_;
};

class Vector3FloatOperator : public BasicOperator {
public:
    Vector3FloatOperator();
    int getTypeId() const override { return int(TypeId::Vector3FloatOperator); }
    Vector3 get();
    void set(Vector3 v);

protected:
    void readConstant(BlobReader& in) override;
    int linkWidth() const override { return 4; }

private:
    FloatOperator* x_;
    FloatOperator* y_;
    FloatOperator* z_;
};

class Vector3IntOperator : public BasicOperator {
public:
    Vector3IntOperator();
    int getTypeId() const override { return int(TypeId::Vector3IntOperator); }
    Vector3i get();
    void set(Vector3i v);

protected:
    void readConstant(BlobReader& in) override;
    int linkWidth() const override { return 4; }

private:
    IntOperator* x_;
    IntOperator* y_;
    IntOperator* z_;
};

class Vector4FloatOperator : public BasicOperator {
public:
    Vector4FloatOperator();
    int getTypeId() const override { return int(TypeId::Vector4FloatOperator); }
    Vector4 get();
    void set(Vector4 v);

protected:
    void readConstant(BlobReader& in) override;
    int linkWidth() const override { return 4; }

private:
    FloatOperator* x_;
    FloatOperator* y_;
    FloatOperator* z_;
    FloatOperator* w_;
};

} // namespace zf
