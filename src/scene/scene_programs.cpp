// The GLSL programs of the scene nodes, kept exactly as the nodes hand them to the driver
// (line breaks and odd spacing included).

#include "scene/scene_programs.h"

namespace zf {

// The normal mapper's vertex program: per-vertex light and camera vectors in tangent space.
const char* const normalMapperVertexProgram = R"glsl(uniform int numLights;
uniform vec3 scale;
attribute vec3 tangent;
attribute vec3 binormal;
varying vec3 tbnTLightPosition0;
varying vec3 tbnTLightDir0;
varying vec3 tbnTLightPosition1;
varying vec3 tbnTLightDir1;
varying vec3 tbnTLightPosition2;
varying vec3 tbnTLightDir2;
varying vec4 objectTFragPosition;varying vec4 vertexColor;varying vec3 tbnTCameraPosition;

void main()
{
  gl_Position = ftransform();
  gl_FogFragCoord = abs((gl_ModelViewMatrix * gl_Vertex).z / gl_Vertex.w);  gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
  vec3 xAxis = vec3(tangent.x, binormal.x, gl_Normal.x);
  vec3 yAxis = vec3(tangent.y, binormal.y, gl_Normal.y);
  vec3 zAxis = vec3(tangent.z, binormal.z, gl_Normal.z);
  mat3 tbnTobj = mat3(xAxis, yAxis, zAxis);
  mat3 objTview = mat3(gl_ModelViewMatrixInverse[0].xyz, gl_ModelViewMatrixInverse[1].xyz, gl_ModelViewMatrixInverse[2].xyz);
  tbnTLightPosition0 = tbnTobj * (scale * ((gl_ModelViewMatrixInverse * gl_LightSource[0].position) - gl_Vertex).xyz);
  tbnTLightDir0 = tbnTobj * objTview * gl_LightSource[0].spotDirection;
  if (numLights > 1) {
    tbnTLightPosition1 = tbnTobj * ((gl_ModelViewMatrixInverse * gl_LightSource[1].position) - gl_Vertex).xyz;
    tbnTLightDir1 = tbnTobj * objTview * gl_LightSource[1].spotDirection;
  }
  if (numLights > 2) {
    tbnTLightPosition2 = tbnTobj * ((gl_ModelViewMatrixInverse * gl_LightSource[2].position) - gl_Vertex).xyz;
    tbnTLightDir2 = tbnTobj * objTview * gl_LightSource[2].spotDirection;
  }
  tbnTCameraPosition = tbnTobj * (gl_ModelViewMatrixInverse[3].xyz - gl_Vertex.xyz);
  vertexColor = gl_Color;  objectTFragPosition = gl_Vertex;;})glsl";

// The normal mapper's fragment program: parallax offset, per-pixel lighting of up to three
// lights, fog, and the (always switched off) shadow lookup.
const char* const normalMapperFragmentProgram = R"glsl(uniform sampler2D base;
uniform sampler2D normalMap;
uniform int numLights;
uniform vec2 parallaxScale;
uniform float vertexColorIntensity;
uniform mat4 lightProjTCamera[8];uniform sampler2DShadow ShadowMap0;uniform sampler2DShadow ShadowMap1;uniform sampler2DShadow ShadowMap2;uniform int shadowEnabled[8];varying vec4 objectTFragPosition;varying vec4 vertexColor;varying vec3 tbnTLightPosition0;
varying vec3 tbnTLightDir0;
varying vec3 tbnTLightPosition1;
varying vec3 tbnTLightDir1;
varying vec3 tbnTLightPosition2;
varying vec3 tbnTLightDir2;
varying vec3 tbnTCameraPosition;
float shadowLookup(sampler2DShadow shadowMap, vec4 coord){  vec4 o = vec4(mod(floor(gl_FragCoord.xy), 2.0), 0, 0);  float sum = 0.0;  float d = shadow2DProj(shadowMap, coord + (vec4(-1.5,  1.5, 0, 0) + o)*0.0015).x;  sum += d != 1.0 ? 0.25 : 1.0;  sum += shadow2DProj(shadowMap, coord + (vec4( 0.5,  1.5, 0, 0) + o)*0.0015).x;  sum += d != 1.0 ? 0.25 : 1.0;  sum += shadow2DProj(shadowMap, coord + (vec4(-1.5, -0.5, 0, 0) + o)*0.0015).x;  sum += d != 1.0 ? 0.25 : 1.0;  sum += shadow2DProj(shadowMap, coord + (vec4( 0.5, -0.5, 0, 0) + o)*0.0015).x;  sum += d != 1.0 ? 0.25 : 1.0;  sum *= 0.25;  return sum;}vec4 calcLightSource(vec3 tbnTLightPosition, vec3 tbnTLightDir, int lightIdx, vec3 cameraVector, vec3 norm, vec4 baseColor)
{
  float dist = length(tbnTLightPosition);
  vec3 lightVector = normalize(tbnTLightPosition);
  float nxDir = max(0.0, dot(norm, lightVector));
  vec4 diffuse = gl_LightSource[lightIdx].diffuse * nxDir;
  float specularPower = 0.0;
  if (nxDir > 0.0)
  {
    vec3 halfVector = normalize(lightVector + cameraVector);
    float nxHalf = max(0.0, dot(norm, halfVector));
    specularPower = pow(nxHalf, gl_FrontMaterial.shininess);
  }
  float attenuation = 1.0 / (gl_LightSource[lightIdx].constantAttenuation +
                             gl_LightSource[lightIdx].linearAttenuation * dist +
                             gl_LightSource[lightIdx].quadraticAttenuation * dist * dist);
  if (gl_LightSource[lightIdx].spotCutoff != 180.0)
  {
    float spotDot = dot(-lightVector, normalize(tbnTLightDir));
    float spotAttenuation = 0.0;
    if (spotDot > gl_LightSource[lightIdx].spotCosCutoff)
      spotAttenuation = pow(spotDot, gl_LightSource[lightIdx].spotExponent);
    attenuation *= spotAttenuation;
  }
  vec4 color = gl_FrontMaterial.ambient * gl_LightSource[lightIdx].ambient * attenuation + 
               gl_FrontMaterial.diffuse * (diffuse * baseColor * attenuation) + 
               gl_FrontMaterial.specular * gl_LightSource[lightIdx].specular * specularPower * attenuation;
  if (shadowEnabled[lightIdx] == 1 && gl_LightSource[lightIdx].spotCutoff != 180.0)
  {
    vec4 cameraTVertex = gl_ModelViewMatrix * objectTFragPosition;    vec4 lightTVertex = lightProjTCamera[lightIdx] * cameraTVertex;    vec4 shadowCoord = lightTVertex / lightTVertex.w;    float f = 0.0;    if (lightIdx == 0)       f = shadowLookup(ShadowMap0, shadowCoord);    if (lightIdx == 1)       f = shadowLookup(ShadowMap1, shadowCoord);    if (lightIdx == 2)       f = shadowLookup(ShadowMap2, shadowCoord);    color = vec4(f*color.rgb, color.a);  }
  return color;}
void main()
{
  vec3 cameraVector = normalize(tbnTCameraPosition);
  float height = texture2D(normalMap, gl_TexCoord[0].st).a;// * parallaxScale - parallaxScale*0.5;
  vec2 height2 = vec2(height, height) * parallaxScale - parallaxScale*0.5;
  vec2 newTexCoords = gl_TexCoord[0].st + (cameraVector.xy * height2);
  vec3 norm = texture2D(normalMap, newTexCoords).rgb * 2.0 - 1.0;
  vec4 baseColor = texture2D(base, newTexCoords);
  vec4 color = calcLightSource(tbnTLightPosition0, tbnTLightDir0, 0, cameraVector, norm, baseColor);
  if (numLights > 1)
    color += calcLightSource(tbnTLightPosition1, tbnTLightDir1, 1, cameraVector, norm, baseColor);
  if (numLights > 2)
    color += calcLightSource(tbnTLightPosition2, tbnTLightDir2, 2, cameraVector, norm, baseColor);
  color += gl_FrontMaterial.emission*baseColor;
  color += gl_FrontMaterial.ambient*gl_LightModel.ambient;
  if (vertexColorIntensity > 0.0)
    color.rgb *= vertexColorIntensity*vertexColor.rgb;
  float fog = (gl_Fog.end - gl_FogFragCoord) * gl_Fog.scale;
  fog = clamp(fog, 0.0, 1.0);
  gl_FragColor = vec4(mix(gl_Fog.color.rgb, color.rgb, fog), gl_FrontMaterial.diffuse.a * baseColor.a);
})glsl";

// The dust particles' vertex program: drift, wrap around the camera, shock wave, screen-aligned
// corner and sprite cell. Fragments use the fixed function.
const char* const dustVertexProgram = R"glsl(attribute vec2 vertexAdd;
attribute float row;
uniform float gridSize;
uniform vec3 offset;
uniform float focusDistance;
uniform float focusRange;
uniform ivec2 textureCells;
uniform vec3 waveOffset;
uniform vec3 waveFrequency;
uniform vec3 waveAmplitude;
uniform vec3 waveCenter;
uniform float waveCenterDist;
uniform float waveThickness;
uniform float waveIntensity;
void main(void)
{
  vec4 pos = gl_Vertex;
  pos += vec4(offset, 0);
  pos += sin(pos + vec4(waveOffset, 0.0) * vec4(waveFrequency, 1.0)) * vec4(waveAmplitude, 1.0);
  pos -= gl_ModelViewMatrixInverse[3];
  pos =  mod(pos, gridSize) - gridSize/2.0;
  vec4 posWorldspace = pos + gl_ModelViewMatrixInverse[3];
  vec4 waveCenter4 = vec4(waveCenter, 0.0);
  posWorldspace.w = 0.0;
  float distance = length(posWorldspace - waveCenter4);
  float posInsideWave = clamp(waveCenterDist-distance, 0.0, waveThickness) * 2.0 * 3.1415 / waveThickness;
  float displace = (0.5 - 0.5 * cos(posInsideWave)) * waveIntensity;
  vec4 offsetShock = normalize(posWorldspace - waveCenter4) * displace;
  pos += offsetShock;
  pos.w = 1.0;
  mat4 modelViewMatrix = gl_ModelViewMatrix;
  modelViewMatrix[3] = vec4(0.0, 0.0, 0.0, 1.0);
  pos = modelViewMatrix * pos;
  pos = pos + vec4(vertexAdd.x, vertexAdd.y, 0, 0);
  gl_Position = gl_ProjectionMatrix * pos;

  float dist = (abs(focusDistance - gl_Position.z) / focusRange);
  float columnWidth = float(1) / float(textureCells.y);
  dist = clamp(dist, 0.0, 1.0  - columnWidth);
  dist = dist * float(textureCells.y);
  dist -= mod(dist, 1.0);
  float columnWidthHalf = columnWidth / 2.0;
  float column = dist * columnWidth + columnWidthHalf;
  float u = column + columnWidthHalf * vertexAdd.x / abs(vertexAdd.x);

  float rowHeight = float(1) / float(textureCells.x);
  float rowHeightHalf = rowHeight / 2.0;
  float rowPos = row * rowHeight + rowHeightHalf;
  float v = rowPos + rowHeightHalf * vertexAdd.y / abs(vertexAdd.y);

  gl_TexCoord[0] = vec4(u, v, 0, 1);

  vec3 normal;
  normal = normalize(gl_NormalMatrix * gl_Normal);

  gl_FrontColor = vec4(1, 1, 1, 1);
})glsl";

// The wire deformation's vertex program, after the GLOSS_MAP prefix: bends the vertex into the
// frame of the sampled path and lights it with GL lights 0 and 1.
const char* const wireDeformVertexProgram = R"glsl(varying vec4 Ambient;
varying vec4 Diffuse;
varying vec4 Specular;
void pointLight(in int i, in vec3 normal, in vec3 eye, in vec3 ecPosition3){ float nDotVP;
 float nDotHV;
 float pf;      float attenuation;
 float d;           vec3  VP;          vec3  halfVector;  VP = vec3 (gl_LightSource[i].position) - ecPosition3;
 d = length(VP);
 VP = normalize(VP);
 attenuation = 1.0 / (gl_LightSource[i].constantAttenuation +
                      gl_LightSource[i].linearAttenuation * d +
                      gl_LightSource[i].quadraticAttenuation * d * d);
 halfVector = normalize(VP + eye);

 nDotVP = max(0.0, dot(normal, VP));
 nDotHV = max(0.0, dot(normal, halfVector));
 if (nDotVP == 0.0)
 {
   pf = 0.0;
 }
 else
 {
   pf = pow(nDotHV, gl_FrontMaterial.shininess);
 }
 Ambient  += gl_LightSource[i].ambient * attenuation;
 Diffuse  += gl_LightSource[i].diffuse * nDotVP * attenuation;
 Specular += gl_LightSource[i].specular * pf * attenuation;
}void fixedLight(in vec3 normal, in vec4 ecPosition)
{
  vec4 color;
  vec3 ecPosition3 = ecPosition.xyz / ecPosition.w;
  vec3 eye = -normalize(ecPosition3);
  Ambient = vec4(0.0);
  Diffuse = vec4(0.0);
  Specular = vec4(0.0);
  pointLight(0, normal, eye, ecPosition3);
  pointLight(1, normal, eye, ecPosition3);
}
vec3 rotate(in vec3 v, in vec3 axis, in float angle)
{
  vec3 axis2 = axis;
  axis2 = normalize(axis2);
  axis2 *= dot(v, axis);
  vec3 rad1 = v - axis2;  float length = length(rad1);  if (length < 0.001) return v;  vec3 rad2 = cross(axis, rad1);  rad1 = normalize(rad1);  rad2 = normalize(rad2);  float factor1 = length*cos(angle);  float factor2 = length*sin(angle);  return axis2 + rad1*factor1 + rad2*factor2;}uniform sampler2D colorMap;
#ifdef GLOSS_MAP
  uniform sampler2D glossMap;
#endif
uniform sampler2D splineDataTexture2;
uniform mat4 mapAxisTObject;
uniform vec3 upAxis;
uniform float uStart;
uniform float uLength;
uniform int resolution;
uniform vec2 splineValueRange;
uniform float scale;
uniform float deltaScale;
uniform float rotation;
uniform float deltaRotation;
uniform float deltaOrigin;
uniform mat4 matObjectTCamera;
uniform mat4 matCameraTObject;
float pixelHeight = 1.0/float(resolution);
vec3 texture2DYLinear(sampler2D tex2, vec2 pos)
{
  float f = fract(pos.y*float(resolution));
  pos.y = (pos.y - f / float(resolution)) ;
  vec3 a = texture2D(tex2, pos).xyz;
  vec3 b = texture2D(tex2, pos + vec2(0, pixelHeight)).xyz;
  return mix(a, b, f);
}
void main(void){  mat4 matMapAxisTObject = mapAxisTObject*(matObjectTCamera*gl_ModelViewMatrix);
  vec4 mapAxisTPos = matMapAxisTObject*gl_Vertex;
  vec4 mapAxisTNorm = matMapAxisTObject*vec4(gl_Normal, 0.0);
  float halfPixelHeight = pixelHeight*0.5;
  float t = uStart + mapAxisTPos.y*uLength;
  float s = scale + (mapAxisTPos.y*uLength - deltaOrigin)*deltaScale;
  float r = rotation + (mapAxisTPos.y*uLength - deltaOrigin)*deltaRotation;
  t = (t - splineValueRange.x)/(splineValueRange.y - splineValueRange.x);
  t = clamp(t, halfPixelHeight, 1.0 - halfPixelHeight);
  mat4 objectTSpline;
  objectTSpline[3] = vec4(texture2DYLinear(splineDataTexture2, vec2(0.125, t)), 1.0);
  objectTSpline[1] = vec4(normalize(texture2DYLinear(splineDataTexture2, vec2(0.375, t))), 0.0);
  objectTSpline[2] = vec4(upAxis, 0.0);
  objectTSpline[0] = vec4(normalize(cross(objectTSpline[1].xyz, objectTSpline[2].xyz)), 0.0);
  objectTSpline[2].xyz = cross(objectTSpline[0].xyz, objectTSpline[1].xyz);
  vec2 vs = texture2DYLinear(splineDataTexture2, vec2(0.625, t)).xy;
  objectTSpline[0].xyz = (s + vs.x)*rotate(objectTSpline[0].xyz, objectTSpline[1].xyz, r);
  objectTSpline[2].xyz = (s + vs.y)*rotate(objectTSpline[2].xyz, objectTSpline[1].xyz, r);
  mapAxisTPos.y = 0.0;
  vec4 pos = objectTSpline*mapAxisTPos;
  vec4 ecPosition = matCameraTObject*pos;
  gl_FogFragCoord = abs(ecPosition.z);  gl_Position = gl_ProjectionMatrix*ecPosition;
  gl_TexCoord[0] = gl_TextureMatrix[0]*gl_MultiTexCoord0;
  gl_TexCoord[1] = gl_TextureMatrix[1]*gl_MultiTexCoord1;
  vec4 texColor = texture2D(colorMap, gl_TexCoord[0].st);
#ifdef GLOSS_MAP
  vec4 glossColor = texture2D(glossMap, gl_TexCoord[0].st);
#endif
  objectTSpline[3][3] = 0.0;
  vec4 norm = objectTSpline*mapAxisTNorm;
  vec4 normal = matCameraTObject*vec4(norm.xyz, 0.0);
  fixedLight(normal.xyz, ecPosition);
})glsl";

// The wire deformation's fragment program, after the same prefix.
const char* const wireDeformFragmentProgram = R"glsl(uniform sampler2D colorMap;
#ifdef GLOSS_MAP
  uniform sampler2D glossMap;
#endif
varying vec4 Ambient;
varying vec4 Diffuse;
varying vec4 Specular;
void main()
{
  vec4 texColor = texture2D(colorMap, gl_TexCoord[0].st);
  vec4 color = 
                 gl_FrontMaterial.ambient*gl_LightModel.ambient + 
                 Ambient * gl_FrontMaterial.ambient + 
                 Diffuse * gl_FrontMaterial.diffuse * texColor + 
#ifdef GLOSS_MAP
                 Specular * gl_FrontMaterial.specular * texture2D(glossMap, gl_TexCoord[0].st).r;
#else
                 Specular * gl_FrontMaterial.specular;
#endif
  color += gl_FrontMaterial.emission*texColor;
  float fog = (gl_Fog.end - gl_FogFragCoord) * gl_Fog.scale;
  fog = clamp(fog, 0.0, 1.0);
  gl_FragColor = vec4(mix(vec3(gl_Fog.color), vec3(color), fog), color.a);
}
)glsl";

} // namespace zf
