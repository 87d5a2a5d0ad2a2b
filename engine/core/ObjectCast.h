#pragma once
#include <type_traits>
#include <typeinfo>

namespace engine {

/// dynamic_cast<T*>(p) for the engine's polymorphic objects, quicker for a final T: its
/// instances are exactly the objects whose dynamic type is T, one compare where dynamic_cast
/// walks the class tree (a scene load and the frame's GetComponent calls make many thousands).
template <class T, class From>
T* ObjectCast(From* p) {
    if constexpr (std::is_final_v<std::remove_const_t<T>>) {
        return p && typeid(*p) == typeid(T) ? static_cast<T*>(p) : nullptr;
    } else {
        return dynamic_cast<T*>(p);
    }
}

/// ObjectCast where the object is most often exactly a T, as in the read and copy hooks of a
/// type's own fields: that case costs one type compare, any other the full cast.
template <class T, class From>
T* ObjectCastExpectingExact(From* p) {
    if constexpr (std::is_final_v<std::remove_const_t<T>>) {
        return ObjectCast<T>(p);
    } else {
        if (p && typeid(*p) == typeid(T)) return static_cast<T*>(p);
        return dynamic_cast<T*>(p);
    }
}

}  // namespace engine
