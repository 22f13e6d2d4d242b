// Writing meshes as OBJ and CSV: read back, every float must come out with the same bits.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "mesh/mesh_export.h"
#include "mesh/torus.h"
#include "mesh_test_support.h"

namespace zf {
namespace {

using test::bitwiseEqual;
using test::param;

// What an OBJ file says, indices kept 1-based as written.
struct ObjFile {
    // Filled in file order, so entry i of a list is what the 1-based index i + 1 in an element
    // refers to.
    std::vector<Vector3> positions, normals;
    std::vector<Vector2> uvs;
    struct Element {
        char kind; // 'p', 'l' or 'f'
        // Parallel lists with one entry per corner. An index the corner leaves out is stored as 0,
        // which cannot be mistaken for a real one because counting starts at 1.
        std::vector<int> v, vt, vn;
    };
    std::vector<Element> elements;
};

// Takes the next word whole and lets strtof round it straight to float; a detour through double
// could round twice and change the last bit. At the end of the line the word stays empty and the
// result is 0.
float readFloat(std::istringstream& in)
{
    std::string word;
    in >> word;
    return std::strtof(word.c_str(), nullptr);
}

// Sorts the lines by their first word. Blank lines and # comments are skipped; any other unknown
// line fails the test, but reading goes on.
ObjFile readObj(const std::string& text)
{
    ObjFile obj;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string tag;
        in >> tag;
        if (tag == "v" || tag == "vn") {
            // Declarators are initialised from left to right, so the three reads take x, y and z
            // in file order. As plain function arguments their order would be unspecified.
            const float x = readFloat(in), y = readFloat(in), z = readFloat(in);
            (tag == "v" ? obj.positions : obj.normals).push_back({x, y, z});
        } else if (tag == "vt") {
            const float u = readFloat(in), v = readFloat(in);
            obj.uvs.push_back({u, v});
        } else if (tag == "p" || tag == "l" || tag == "f") {
            ObjFile::Element e{tag[0], {}, {}, {}};
            std::string corner;
            while (in >> corner) {
                int v = 0, vt = 0, vn = 0;
                // One number is enough: "7" sets v and leaves vt and vn at 0, while "7/7/7" sets
                // all three.
                if (std::sscanf(corner.c_str(), "%d/%d/%d", &v, &vt, &vn) < 1)
                    ADD_FAILURE() << "bad corner " << corner;
                e.v.push_back(v);
                e.vt.push_back(vt);
                e.vn.push_back(vn);
            }
            obj.elements.push_back(e);
        } else if (!tag.empty() && tag[0] != '#') {
            ADD_FAILURE() << "unexpected line: " << line;
        }
    }
    return obj;
}

// Stricter than sameVector: 0 and -0 differ here, so a minus sign lost in the text is noticed.
bool sameBits(const Vector3& a, const Vector3& b)
{
    return bitwiseEqual(a.x, b.x) && bitwiseEqual(a.y, b.y) && bitwiseEqual(a.z, b.z);
}

bool sameBits(const Vector2& a, const Vector2& b) { return bitwiseEqual(a.x, b.x) && bitwiseEqual(a.y, b.y); }

// A torus with awkward floats, and one point, line and triangle in front of its quads.
Mesh mixedMesh()
{
    Torus torus;
    // 5 by 3 steps make 15 quads, which is 60 vertices at four corners each.
    param<Vector2IntOperator>(torus, 0).set({5, 3});
    param<Vector2FloatOperator>(torus, 1).set({1.7f, 0.3f});
    param<Vector2FloatOperator>(torus, 2).set({250, 360});
    param<Vector2FloatOperator>(torus, 3).set({13, 7});
    torus.execute();
    Mesh m = torus.mesh();
    const MeshVertex extra[6] = {
        test::vertexAt({1e-30f, -0.0f, 3e7f}, {0.1f, -0.7f}),                  // the point
        test::vertexAt({1, 2, 3}), test::vertexAt({4, 5, 6}),                   // the line
        test::vertexAt({0, 0, 0}), test::vertexAt({1, 0, 0}), test::vertexAt({0, 1, 0}), // the triangle
    };
    // The vertices are grouped as points, lines, triangles, quads, and only the counts tell where
    // a group starts. The six extra ones therefore go in front, in that order, and the torus quads
    // now start at vertex 6.
    m.vertices.insert(m.vertices.begin(), extra, extra + 6);
    m.pointCount = 1;
    m.lineCount = 1;
    m.triangleCount = 1;
    return m;
}

TEST(MeshExport, ObjReadsBackToTheSameVerticesAndPrimitives)
{
    const Mesh mesh = mixedMesh();
    std::ostringstream out;
    writeMeshObj(mesh, out);
    const ObjFile obj = readObj(out.str());

    // These must hold before the loop, which indexes all three lists by vertex.
    ASSERT_EQ(obj.positions.size(), mesh.vertices.size());
    ASSERT_EQ(obj.uvs.size(), mesh.vertices.size());
    ASSERT_EQ(obj.normals.size(), mesh.vertices.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        EXPECT_TRUE(sameBits(obj.positions[i], mesh.vertices[i].position)) << "vertex " << i;
        EXPECT_TRUE(sameBits(obj.uvs[i], mesh.vertices[i].uv0)) << "vertex " << i;
        EXPECT_TRUE(sameBits(obj.normals[i], mesh.vertices[i].normal)) << "vertex " << i;
    }

    ASSERT_EQ(obj.elements.size(), std::size_t(1 + 1 + 1 + mesh.quadCount));
    // Primitives share no vertices, so the indices simply count up through the file: 1 for the
    // point, 2 and 3 for the line, 4 to 6 for the triangle, 7 to 10 for the first quad.
    int next = 1;
    for (std::size_t e = 0; e < obj.elements.size(); ++e) {
        const ObjFile::Element& element = obj.elements[e];
        const std::size_t corners = e == 0 ? 1 : e == 1 ? 2 : e == 2 ? 3 : 4;
        EXPECT_EQ(element.kind, corners == 1 ? 'p' : corners == 2 ? 'l' : 'f') << "element " << e;
        ASSERT_EQ(element.v.size(), corners) << "element " << e;
        for (std::size_t c = 0; c < corners; ++c, ++next) {
            EXPECT_EQ(element.v[c], next);
            // Only faces are held to uv and normal indices; the point and the line are checked by
            // position index alone.
            if (corners >= 3) {
                EXPECT_EQ(element.vt[c], next);
                EXPECT_EQ(element.vn[c], next);
            }
        }
    }
}

// An empty field between two commas is kept, but a comma at the very end adds none: "1,2," gives
// two fields.
std::vector<std::string> split(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    std::string field;
    while (std::getline(in, field, ','))
        fields.push_back(field);
    return fields;
}

TEST(MeshExport, CsvHasTheCountsAHeaderAndEveryFieldOfEveryVertex)
{
    Mesh mesh = mixedMesh();
    // Vertex 4 is the triangle's second corner. The reference stays valid because no vertex is
    // added afterwards.
    MeshVertex& probe = mesh.vertices[4];
    probe.tangent = {0.1f, 0.2f, 0.3f};
    probe.binormal = {-1e-7f, 5, 6};
    // Four different values, among them 0 and 255, so that swapped channels show.
    probe.color = {9, 154, 255, 0};
    probe.uv1 = {0.333f, -2};

    std::ostringstream out;
    writeMeshCsv(mesh, out);
    std::istringstream in(out.str());
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "points=1,lines=1,triangles=1,quads=" + std::to_string(mesh.quadCount));
    std::getline(in, line);
    EXPECT_EQ(line, "px,py,pz,tx,ty,tz,bx,by,bz,nx,ny,nz,r,g,b,a,u0,v0,u1,v1");

    std::vector<std::vector<std::string>> rows;
    while (std::getline(in, line))
        rows.push_back(split(line));
    ASSERT_EQ(rows.size(), mesh.vertices.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::vector<std::string>& r = rows[i];
        // 20 columns: four vectors of 3, the colour's 4 channels from column 12, and two uvs of 2
        // from column 16.
        ASSERT_EQ(r.size(), 20u) << "row " << i;
        auto at = [&](int f) { return std::strtof(r[std::size_t(f)].c_str(), nullptr); };
        const MeshVertex& v = mesh.vertices[i];
        EXPECT_TRUE(sameBits({at(0), at(1), at(2)}, v.position)) << "row " << i;
        EXPECT_TRUE(sameBits({at(3), at(4), at(5)}, v.tangent)) << "row " << i;
        EXPECT_TRUE(sameBits({at(6), at(7), at(8)}, v.binormal)) << "row " << i;
        EXPECT_TRUE(sameBits({at(9), at(10), at(11)}, v.normal)) << "row " << i;
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(std::stoi(r[std::size_t(12 + c)]), v.color[std::size_t(c)]) << "row " << i;
        EXPECT_TRUE(sameBits(Vector2{at(16), at(17)}, v.uv0)) << "row " << i;
        EXPECT_TRUE(sameBits(Vector2{at(18), at(19)}, v.uv1)) << "row " << i;
    }
}

TEST(MeshExport, EmptyMeshWritesNoVerticesOrPrimitives)
{
    std::ostringstream obj, csv;
    writeMeshObj(Mesh{}, obj);
    writeMeshCsv(Mesh{}, csv);
    const ObjFile read = readObj(obj.str());
    EXPECT_TRUE(read.positions.empty());
    EXPECT_TRUE(read.elements.empty());
    // Comparing the whole text also pins the final newline and proves that no row follows the
    // header.
    EXPECT_EQ(csv.str(), "points=0,lines=0,triangles=0,quads=0\n"
                         "px,py,pz,tx,ty,tz,bx,by,bz,nx,ny,nz,r,g,b,a,u0,v0,u1,v1\n");
}

} // namespace
} // namespace zf
