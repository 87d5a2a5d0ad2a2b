/*
 * Gives the render module's types, fields and methods the string names under which the type
 * registry knows them. RegisterRenderTypes enters the enums first, then the Material asset, then
 * the components whose fields use them. The renderer components pass through RendererFields, which
 * adds the shared entries before their own are chained on. A plain member is bound by pointer;
 * nested values, and values that must go through a setter, are bound by a getter and setter pair.
 * A new public field stays unknown to the registry until it gets a line here.
 */
#include "engine/render/RenderTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/VirtualCamera.h"

namespace engine {
namespace {

using MaterialList = std::vector<std::shared_ptr<Material>>;

// The fields every renderer shares (the base itself is abstract and not registered).
template <class T>
TypeBuilder<T>& RendererFields(TypeBuilder<T>& b) {
    // The member pointer belongs to the Renderer base and works for every T derived from it. The
    // word template is required because b depends on T; without it the compiler would read the
    // angle bracket as a less-than sign. The getter returns a copy of the list, though the
    // materials in it are shared: editing the copy does not change the renderer until the list is
    // set again, while editing a material shows everywhere it is used.
    b.Field("sortingOrder", &Renderer::sortingOrder)
        .template Property<MaterialList>(
            "materials", [](const T& r) { return r.sharedMaterials(); },
            [](T& r, MaterialList m) { r.SetSharedMaterials(std::move(m)); });
    // Returns the same builder, still typed for T, so the caller can go on chaining fields of the
    // derived class.
    return b;
}

}  // namespace

void RegisterRenderTypes(TypeRegistry& registry) {
    // Each name is tied to its enumerator and not to a number, so reordering the enum does no
    // harm. An enumerator added to ShapeKind needs its own line here to have a name.
    registry.Enum<ShapeKind>("ShapeKind")
        .Value("Circle", ShapeKind::Circle)
        .Value("Box", ShapeKind::Box)
        .Value("RoundedBox", ShapeKind::RoundedBox)
        .Value("Polygon", ShapeKind::Polygon)
        .Value("Ring", ShapeKind::Ring)
        .Value("Swirl", ShapeKind::Swirl);
    // Used by the alignment field of TextMesh below; the vertical enum that follows serves
    // verticalAlignment.
    registry.Enum<TextAlignment>("TextAlignment")
        .Value("Left", TextAlignment::Left)
        .Value("Center", TextAlignment::Center)
        .Value("Right", TextAlignment::Right);
    registry.Enum<TextVerticalAlignment>("TextVerticalAlignment")
        .Value("Top", TextVerticalAlignment::Top)
        .Value("Middle", TextVerticalAlignment::Middle)
        .Value("Bottom", TextVerticalAlignment::Bottom);
    // SolidColor makes DrawCamera fill the view first; Nothing leaves what is already there.
    registry.Enum<CameraClearFlags>("CameraClearFlags")
        .Value("SolidColor", CameraClearFlags::SolidColor)
        .Value("Nothing", CameraClearFlags::Nothing);

    // Both colours go through GetColor and SetColor with the same keys that property blocks use,
    // so a value set by name is the one renderers look up. The name "texture" stands for a path
    // string, not for a loaded picture.
    registry.Asset<Material>("Material")
        .Property<Color>(
            "color", [](const Material& m) { return m.GetColor(Material::kMainColor); },
            [](Material& m, Color c) { m.SetColor(Material::kMainColor, c); })
        .Property<Color>(
            "ambientColor", [](const Material& m) { return m.GetColor(Material::kAmbientColor); },
            [](Material& m, Color c) { m.SetColor(Material::kAmbientColor, c); })
        .Field("texture", &Material::texturePath)
        .Field("transparent", &Material::transparent);

    // orthographicSize is half the height of the view in world units: 8.08 shows about 16 units.
    registry.Component<Camera>("Camera")
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("orthographic", &Camera::orthographic)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask);

    // The noise settings sit in a nested struct, and a C++ member pointer cannot reach a member of
    // a member, so they are flattened into properties with accessors. noiseSeed is shown as an int
    // over an unsigned 32-bit value: -1 is stored as 4294967295 and reads back as -1, so no seed
    // is lost in the round trip.
    registry.Component<VirtualCamera>("VirtualCamera")
        .Field("follow", &VirtualCamera::follow)
        .Field("followOffset", &VirtualCamera::followOffset)
        .Field("fieldOfView", &VirtualCamera::fieldOfView)
        .Field("referenceDistance", &VirtualCamera::referenceDistance)
        .Field("lensOrthographic", &VirtualCamera::lensOrthographic)
        .Field("orthographicSize", &VirtualCamera::orthographicSize)
        .Field("damping", &VirtualCamera::damping)
        .Field("priority", &VirtualCamera::priority)
        .Property<float>(
            "amplitudeGain", [](const VirtualCamera& v) { return v.noise.amplitudeGain; },
            [](VirtualCamera& v, float x) { v.noise.amplitudeGain = x; })
        .Property<float>(
            "frequencyGain", [](const VirtualCamera& v) { return v.noise.frequencyGain; },
            [](VirtualCamera& v, float x) { v.noise.frequencyGain = x; })
        .Property<Vector3>(
            "noiseAmplitude", [](const VirtualCamera& v) { return v.noise.positionAmplitude; },
            [](VirtualCamera& v, Vector3 x) { v.noise.positionAmplitude = x; })
        .Property<float>(
            "noiseRoll", [](const VirtualCamera& v) { return v.noise.rollAmplitude; },
            [](VirtualCamera& v, float x) { v.noise.rollAmplitude = x; })
        .Property<float>(
            "noiseFrequency", [](const VirtualCamera& v) { return v.noise.frequency; },
            [](VirtualCamera& v, float x) { v.noise.frequency = x; })
        .Property<int>(
            "noiseSeed", [](const VirtualCamera& v) { return static_cast<int>(v.noise.seed); },
            [](VirtualCamera& v, int x) { v.noise.seed = static_cast<uint32_t>(x); })
        .Method("SnapNextFrame", &VirtualCamera::SnapNextFrame);

    {
        // The named local gives RendererFields an lvalue to bind its reference to, and the braces
        // let each block reuse the name b.
        auto b = registry.Component<MeshRenderer>("MeshRenderer");
        // The registered fields are plain data with no check on assignment. Which of them matter
        // depends on shape: points belongs to Polygon, for example, and layerScales may be shorter
        // than the material list because LayerScale supplies the missing entries.
        RendererFields(b)
            .Field("shape", &MeshRenderer::shape)
            .Field("size", &MeshRenderer::size)
            .Field("offset", &MeshRenderer::offset)
            .Field("ellipse", &MeshRenderer::ellipse)
            .Field("cornerRadius", &MeshRenderer::cornerRadius)
            .Field("points", &MeshRenderer::points)
            .Field("ringThickness", &MeshRenderer::ringThickness)
            .Field("arcStart", &MeshRenderer::arcStart)
            .Field("arcSweep", &MeshRenderer::arcSweep)
            .Field("swirlArms", &MeshRenderer::swirlArms)
            .Field("swirlTurns", &MeshRenderer::swirlTurns)
            .Field("layerScales", &MeshRenderer::layerScales);
    }
    {
        auto b = registry.Component<SpriteRenderer>("SpriteRenderer");
        // The first three entries reach into the nested sprite struct, so they need accessors.
        // Setting "sprite" replaces only the texture path; pivot and pixelsPerUnit keep their
        // values and must be set separately if the new picture needs others.
        RendererFields(b)
            .Property<std::string>(
                "sprite", [](const SpriteRenderer& s) { return s.sprite.texturePath; },
                [](SpriteRenderer& s, std::string p) { s.sprite.texturePath = std::move(p); })
            .Property<Vector2>(
                "pivot", [](const SpriteRenderer& s) { return s.sprite.pivot; },
                [](SpriteRenderer& s, Vector2 p) { s.sprite.pivot = p; })
            .Property<float>(
                "pixelsPerUnit", [](const SpriteRenderer& s) { return s.sprite.pixelsPerUnit; },
                [](SpriteRenderer& s, float p) { s.sprite.pixelsPerUnit = p; })
            .Field("color", &SpriteRenderer::color)
            .Field("flipX", &SpriteRenderer::flipX)
            .Field("flipY", &SpriteRenderer::flipY)
            .Field("size", &SpriteRenderer::size);
    }
    {
        auto b = registry.Component<TrailRenderer>("TrailRenderer");
        // Only settings are registered, not the recorded path. Clear is bound directly, as it can
        // be called with nothing but the object.
        RendererFields(b)
            .Field("time", &TrailRenderer::time)
            .Field("startWidth", &TrailRenderer::startWidth)
            .Field("endWidth", &TrailRenderer::endWidth)
            .Field("startColor", &TrailRenderer::startColor)
            .Field("endColor", &TrailRenderer::endColor)
            .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
            .Field("emitting", &TrailRenderer::emitting)
            .Method("Clear", &TrailRenderer::Clear);
    }
    {
        auto b = registry.Component<TextMesh>("TextMesh");
        // The two alignment fields use the enums registered at the top, so their values go by
        // names such as "Center" and "Middle".
        RendererFields(b)
            .Field("text", &TextMesh::text)
            .Field("fontSize", &TextMesh::fontSize)
            .Field("characterSize", &TextMesh::characterSize)
            .Field("color", &TextMesh::color)
            .Field("alignment", &TextMesh::alignment)
            .Field("verticalAlignment", &TextMesh::verticalAlignment)
            .Field("richText", &TextMesh::richText)
            .Field("bold", &TextMesh::bold)
            .Field("lineSpacing", &TextMesh::lineSpacing)
            .Field("font", &TextMesh::font);
    }
    {
        auto b = registry.Component<ParticleEffect>("ParticleEffect");
        // Minimum and maximum may be set in either order, since SpawnOne sorts each pair before
        // drawing a random value. The playing state, cycle time and living particles are private
        // to the effect and not registered. Stop and Emit take a parameter, so lambdas fix it: a
        // member pointer does not carry default arguments. Stop by name lets living particles
        // finish, and Clear removes them. Emit by name adds burstCount particles, 20 by default,
        // as far as maxParticles leaves room.
        RendererFields(b)
            .Field("duration", &ParticleEffect::duration)
            .Field("looping", &ParticleEffect::looping)
            .Field("playOnAwake", &ParticleEffect::playOnAwake)
            .Field("rateOverTime", &ParticleEffect::rateOverTime)
            .Field("burstCount", &ParticleEffect::burstCount)
            .Field("lifetimeMin", &ParticleEffect::lifetimeMin)
            .Field("lifetimeMax", &ParticleEffect::lifetimeMax)
            .Field("startSpeedMin", &ParticleEffect::startSpeedMin)
            .Field("startSpeedMax", &ParticleEffect::startSpeedMax)
            .Field("startSizeMin", &ParticleEffect::startSizeMin)
            .Field("startSizeMax", &ParticleEffect::startSizeMax)
            .Field("endSizeFactor", &ParticleEffect::endSizeFactor)
            .Field("startColor", &ParticleEffect::startColor)
            .Field("endColor", &ParticleEffect::endColor)
            .Field("gravity", &ParticleEffect::gravity)
            .Field("shapeRadius", &ParticleEffect::shapeRadius)
            .Field("directionDegrees", &ParticleEffect::directionDegrees)
            .Field("spreadDegrees", &ParticleEffect::spreadDegrees)
            .Field("maxParticles", &ParticleEffect::maxParticles)
            .Method("Play", &ParticleEffect::Play)
            .Method("Stop", [](ParticleEffect& p) { p.Stop(false); })
            .Method("Clear", &ParticleEffect::Clear)
            .Method("Emit", [](ParticleEffect& p) { p.Emit(p.burstCount); });
    }
}

}  // namespace engine
