/*
 * Writes a mesh as text, either OBJ or CSV. Both writers send the vertices in list order through
 * writeReals, which formats groups of floats. The OBJ path then goes through the primitive counts
 * with one running index carried from points to quads, so the counts must match the vertex list.
 */
#include "mesh/mesh_export.h"

#include <string>

#include "math/float_text.h"

namespace zf {

namespace {

void writeReals(std::ostream& out, const char* prefix, const float* values, int count, char separator)
{
    out << prefix;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            out << separator;
        writeFloat(out, values[i]);
    }
}

void writeObjVertex(std::ostream& out, const MeshVertex& v)
{
    const float position[3] = {v.position.x, v.position.y, v.position.z};
    const float uv[2] = {v.uv0.x, v.uv0.y};
    const float normal[3] = {v.normal.x, v.normal.y, v.normal.z};
    // Each later prefix starts with the newline that ends the record before it, since writeReals
    // puts nothing after its last value.
    writeReals(out, "v ", position, 3, ' ');
    writeReals(out, "\nvt ", uv, 2, ' ');
    writeReals(out, "\nvn ", normal, 3, ' ');
    out << '\n';
}

// One primitive of `corners` vertices from vertex index `first` (from 0). Points and lines
// carry only position indices; faces name position, texture coordinate and normal.
void writeObjPrimitive(std::ostream& out, std::size_t first, int corners)
{
    out << (corners == 1 ? "p" : corners == 2 ? "l" : "f");
    for (int i = 0; i < corners; ++i) {
        // OBJ indices start at 1: after two points and one line, the first triangle starts at
        // vertex 4 and is written as f 5/5/5 6/6/6 7/7/7.
        const std::string index = std::to_string(first + std::size_t(i) + 1);
        out << ' ' << index;
        if (corners >= 3)
            out << '/' << index << '/' << index;
    }
    out << '\n';
}

// Leaves next at the first vertex after this group, where the call for the following kind takes
// over.
void writeObjPrimitives(std::ostream& out, std::size_t& next, int count, int corners)
{
    for (int i = 0; i < count; ++i, next += std::size_t(corners))
        writeObjPrimitive(out, next, corners);
}

void writeCsvVertex(std::ostream& out, const MeshVertex& v)
{
    const float frame[12] = {v.position.x, v.position.y, v.position.z, v.tangent.x, v.tangent.y, v.tangent.z,
                             v.binormal.x, v.binormal.y, v.binormal.z, v.normal.x,  v.normal.y,  v.normal.z};
    const float uvs[4] = {v.uv0.x, v.uv0.y, v.uv1.x, v.uv1.y};
    writeReals(out, "", frame, 12, ',');
    // Cast to int because a stream prints an 8-bit channel as a character: 65 would come out as A.
    for (std::uint8_t channel : v.color)
        out << ',' << int(channel);
    writeReals(out, ",", uvs, 4, ',');
    out << '\n';
}

} // namespace

void writeMeshObj(const Mesh& mesh, std::ostream& out)
{
    out << "# " << mesh.pointCount << " points, " << mesh.lineCount << " lines, " << mesh.triangleCount
        << " triangles, " << mesh.quadCount << " quads\n";
    for (const MeshVertex& v : mesh.vertices)
        writeObjVertex(out, v);
    std::size_t next = 0;
    writeObjPrimitives(out, next, mesh.pointCount, 1);
    writeObjPrimitives(out, next, mesh.lineCount, 2);
    writeObjPrimitives(out, next, mesh.triangleCount, 3);
    writeObjPrimitives(out, next, mesh.quadCount, 4);
}

void writeMeshCsv(const Mesh& mesh, std::ostream& out)
{
    out << "points=" << mesh.pointCount << ",lines=" << mesh.lineCount << ",triangles=" << mesh.triangleCount
        << ",quads=" << mesh.quadCount << '\n';
    // These 20 columns follow the order in writeCsvVertex: 12 frame values, 4 colour channels, 4
    // texture coordinates. Change both together.
    out << "px,py,pz,tx,ty,tz,bx,by,bz,nx,ny,nz,r,g,b,a,u0,v0,u1,v1\n";
    for (const MeshVertex& v : mesh.vertices)
        writeCsvVertex(out, v);
}

} // namespace zf
