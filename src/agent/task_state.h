struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

#struct Watcher {
std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

T struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

y struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

- struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

S struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

.struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

T struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

b struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

f struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

, struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

y struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

, struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

- struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

A struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

P struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

I struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

.struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

A struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

f struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

, struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

y struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

T struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

f struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

< struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

> struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

y struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

.struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

_ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

< struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

S struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

> struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

= struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

S struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

W struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

T struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

(  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
  };

"  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
}
;

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

, struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

(
    struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    1 struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    0 struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    ) struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

)  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

- struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

> struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

O struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

(struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

 ) struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

O struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

K struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

- struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

> struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

W struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

(  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
  };

"  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
}
;

q struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

f struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

)  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

W struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

x struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

- struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

> struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

E struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

x struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

(struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

 ) struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

E struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

x struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

O struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

K struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

E struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

x struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

W struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

E struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

x struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

L struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

b struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

b struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

'  struct Watcher { std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

f struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

b struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

'  struct Watcher { std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

.struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

N struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

b struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

'  struct Watcher { std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

.struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

#struct Watcher {
std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

< struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

> struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

#struct Watcher {
std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

< struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

> struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

#struct Watcher {
std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

< struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

> struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

#struct Watcher {
std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

< struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

> struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

#struct Watcher {
std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

< struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

y struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

> struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

#struct Watcher {
std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

< struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

x struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

> struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

#struct Watcher {
std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

< struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

> struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

#struct Watcher {
std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

< struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

_ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

> struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

#struct Watcher {
std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

< struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

> struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

#struct Watcher {
std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

< struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

> struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

#struct Watcher {
std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

.struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

#struct Watcher {
std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

.struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

#struct Watcher {
std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

.struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

{
  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  c struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  l struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  a struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  s struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  s struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  T struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  a struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  s struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  k struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  H struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  a struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  n struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  d struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  l struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  e struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  ;
  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  / struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  / struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  T struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  h struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  e struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  s struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  t struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  a struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  t struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  u struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  s struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  w struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  o struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  r struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  d struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  s struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  , struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  e struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  x struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  a struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  c struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  t struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  l struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  y struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  a struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  s struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  t struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  h struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  e struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  A struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  P struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  I struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  r struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  e struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  c struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  e struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  i struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  v struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  e struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  s struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  t struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  h struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  e struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  m struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  .struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  i struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  n struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  l struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  i struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  n struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  e struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  c struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  o struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  n struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  s struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  t struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  e struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  x struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  p struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  r struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  s struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  t struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  d struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

_ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

S struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

= struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
};

S struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

x struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

_ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

O struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

= struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

O struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

K struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

x struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

_ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

W struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

= struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

W struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

x struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

_ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

E struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

= struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

E struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

x struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

_ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

U struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

f struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

= struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

U struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

f struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

x struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

_ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

T struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

= struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

T struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

x struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

_ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

E struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

x struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

O struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

= struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

E struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

x struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

O struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

K struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

x struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

_ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

E struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

x struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

W struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

= struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

E struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

x struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

W struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

x struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

_ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

E struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

x struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

= struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

E struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

x struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

A struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

.struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

R struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

f struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

G struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

y struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

b struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

f struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

y struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

.struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

O struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

E struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

x struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

b struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

, struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

y struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

f struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

b struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

T struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

F struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

< struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

> struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

f struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

x struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

< struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

> struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

.struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

S struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

{
  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  p struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  u struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  b struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  l struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  i struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  c struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

~struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

S struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

(struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

 ) struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

= struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

f struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

O struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

(struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

 ) struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

` struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

` struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

, struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

E struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

y struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

x struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

.struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

C struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

O struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

(
    struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    b struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    o struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    o struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    l struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    o struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    k struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    ) struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

= struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

0 struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

E struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

(  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

d  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

r  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

i  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

g  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

_  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

v  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

i  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

w  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

   struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

x  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

)  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

= struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

0 struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

E struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

'  struct Watcher { std::thread thread;
bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

E struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

x struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

O struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

K struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

f struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

S struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

O struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

K struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

, struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

E struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

x struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

W struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

f struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

W struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

, struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

E struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

x struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

f struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

y struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

.struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

E struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

x struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

(struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

 ) struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

= struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

0 struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

T struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

f struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

'  struct Watcher { std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

y struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

(  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
  };

"  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
}
;

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

)  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

.struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

G struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

(struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

 ) struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

= struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

0 struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

O struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

(struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

 ) struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

= struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

0 struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

U struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

f struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

(  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

d  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

r  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

i  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

g  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

_  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

v  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

i  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

w  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

   struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

x  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

)  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

= struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

0 struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

W struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

(  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

d  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

r  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

i  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

g  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

_  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

v  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

i  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

w  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

   struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

x  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

)  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

= struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

0 struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};
}
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

A struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

b struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

f struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

f struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

.struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

T struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

(
    struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    T struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    a struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    s struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    k struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    s struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    (struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

     ) struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    ) struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

f struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

.struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

T struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

T struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

b struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

{
  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  p struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  u struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  b struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  l struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  i struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  c struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

` struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

` struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

b struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

.struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

x struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

T struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

T struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

b struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

(  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

r  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

u  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

i  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

m  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

C  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

l  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

o  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

c  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

k  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

&  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

   struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

c  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

l  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

o  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

c  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

k  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

   struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

=  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

   struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

r  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

u  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

i  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

m  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

S  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

y  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

m  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

C  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

l  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

o  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

c  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

k  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

(  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

)  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

)  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

T struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

T struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

b struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

(
    struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    c struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    o struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    n struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    s struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    t struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    T struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    a struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    s struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    k struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    T struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    a struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    b struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    l struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    e struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    &struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    ) struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

= struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

T struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

T struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

b struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

&struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

= struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

(
    struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    c struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    o struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    n struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    s struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    t struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    T struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    a struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    s struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    k struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    T struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    a struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    b struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    l struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    e struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    &struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    ) struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

= struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

E struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

j struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

y struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

.struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

R struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

E struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

Q struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

U struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

I struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

R struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

E struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

S struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

f struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

b struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

f struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

.struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

~struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

T struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

T struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

b struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

(struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

 ) struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

R struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

y struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

f struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

` struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

` struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

{
  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  n struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  a struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  m struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  e struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  , struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  s struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  t struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  a struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  t struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  u struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  s struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  , struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  e struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  v struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  e struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  n struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  t struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  , struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  n struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  o struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  w struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };
}
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

.struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

T struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
};

E struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

x struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

x struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

f struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

y struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

'  struct Watcher { std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

.struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

U struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

(  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

d  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

r  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

i  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

g  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

_  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

v  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

i  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

w  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

   struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

a  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

m  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

,  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

   struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

d  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

r  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

i  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

g  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

_  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

v  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

i  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

w  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

   struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

a  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

u  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

,  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

   struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

d  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

r  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

i  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

g  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

_  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

v  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

i  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

w  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

   struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

v  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

)  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

T struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

f struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

` struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

` struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

, struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

y struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

.struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

G struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

S struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

(  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

d  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

r  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

i  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

g  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

_  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

v  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

i  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

w  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

   struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

a  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

m  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

)  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

A struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

y struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

f struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

y struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

y struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

, struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

b struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

y struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

.struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

< struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

A struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

T struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

S struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

> struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

S struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

(struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

 ) struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

L struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

f struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

< struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

> struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

D struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

E struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

B struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

U struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

G struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

, struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

y struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

S struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

"  struct Watcher {
    std::thread thread;
bool done = false;  // guarded by watchers_mu_
}
;

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

(
    struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    r struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    e struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    p struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    l struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    a struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    c struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    i struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    n struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    g struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    a struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    n struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    y struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    /
    struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    /
    struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    e struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    n struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    t struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    r struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    y struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    o struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    f struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    t struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    h struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    a struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    t struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    n struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    a struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    m struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    e struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    ) struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

f struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

.struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

W struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

b struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

z struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

f struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

f struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

.struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

_ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

< struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

S struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

> struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

S struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

W struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

T struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

(  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

d  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

r  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

i  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

g  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

   struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

a  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

m  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

,  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

   struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

d  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

c  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

h  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

r  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

o  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

o  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

a  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

o  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

c  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

o  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

d  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

   struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

i  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

m  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

o  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

u  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

)  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

_ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

< struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

S struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

> struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

S struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

(  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

d  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

r  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

i  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

g  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

   struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

a  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

m  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

)  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

{
  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  r struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  e struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  t struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  u struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  r struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  n struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  S struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  t struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  a struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  r struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  t struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  W struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  i struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  t struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  h struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  T struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  i struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  m struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  e struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  o struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  u struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  t struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  (  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

d  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

m  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

o  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

v  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

(  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

a  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

m  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

)  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

,  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

   struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

d  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

c  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

h  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

r  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

o  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

o  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

a  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

o  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

c  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

o  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

d  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

z  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

r  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

o  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

(  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

)  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

)  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  ;
  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };
}
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

f struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

T struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

H struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

E struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

y struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

{
  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  a struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  p struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  i struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

A struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

T struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

S struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

6 struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

4 struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

_ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

= struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

0 struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

(  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

0  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

   struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

o  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

)  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};
}
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

W struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

{
  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  s struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  t struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

  d struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

_ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

< struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

< struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

b struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

> struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

> struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};
}
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

R struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

y struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

f struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

` struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

` struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

.struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

R struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

E struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

Q struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

U struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

I struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

R struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

E struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

S struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

_ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

.struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

E struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

y struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

&struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

U struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

L struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

(  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

d  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

r  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

i  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

g  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

_  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

v  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

i  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

w  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

   struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

a  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

m  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

,  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

   struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

d  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

r  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

i  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

g  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

_  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

v  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

i  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

w  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

   struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

a  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

u  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

,  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

   struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

d  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

r  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

i  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

g  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

_  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

v  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

i  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

w  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

   struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

v  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

)  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

W struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

` struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

` struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

f struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

` struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

` struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

.struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

b struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

I struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

C struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

(  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

d  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

r  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

i  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

g  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

_  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

v  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

i  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

w  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

   struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

a  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

m  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

,  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

   struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

u  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

i  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

6  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

4  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

_  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

   struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

h  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

a  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

d  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

l  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

)  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

S struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

W struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

(  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

d  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

h  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

a  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

r  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

d  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

_  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

p  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

r  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

<  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

T  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

a  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

k  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

H  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

a  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

d  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

l  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

>  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

   struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

h  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

a  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

d  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

l  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

,  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

   struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

d  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

c  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

h  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

r  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

o  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

o  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

a  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

o  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

c  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

o  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

d  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

   struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

i  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

m  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

o  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

u  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

)  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

C struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

&struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

_ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

S struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

_ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

b struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

y struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

y struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

x struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

_ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

b struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

< struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

, struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

E struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

y struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

, struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

< struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

> struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

> struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

_ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

b struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

y struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

_ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

6 struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

4 struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

_ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

_ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

_ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

= struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

0 struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

b struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

y struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

_ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

x struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

_ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

_ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

, struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

< struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

W struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

> struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

_ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

b struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

y struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

_ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

_ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};
}
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

T struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

- struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

b struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

(
    struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    s struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    y struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    s struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    t struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    e struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    m struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    c struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    l struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    o struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    c struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    k struct Watcher {
      std::thread thread;
      bool done = false;  // guarded by watchers_mu_
    };

    ) struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

.struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

N struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

y struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

.struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

T struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

T struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

b struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

&struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

T struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

(struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

 ) struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

T struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

f struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

- struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

w struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

b struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

l struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

.struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

U struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

(  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

d  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

r  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

i  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

g  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

_  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

v  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

i  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

w  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

   struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

a  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

m  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

,  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

   struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

d  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

r  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

i  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

g  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

_  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

v  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

i  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

w  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

   struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

a  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

u  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

,  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

   struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

d  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

r  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

i  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

g  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

_  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

v  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

i  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

w  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

   struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

v  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

)  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

< struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

A struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

T struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

S struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

> struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

S struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

(struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

 ) struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

_ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

< struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

S struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

> struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

S struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

W struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

T struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

o struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

u struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

(  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

d  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

r  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

i  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

g  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

   struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

a  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

m  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

,  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

   struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

d  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

c  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

h  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

r  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

o  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

o  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

a  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

o  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

c  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

o  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

d  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

   struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

i  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

m  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

o  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

u  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

)  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

d struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

_ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

< struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

S struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

> struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

S struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

r struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

(  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

d  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

:  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

s  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

t  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

r  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

i  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

g  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

   struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

n  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

a  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

m  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

e  struct Watcher {
    std::thread thread;
    bool done = false;  // guarded by watchers_mu_
  };

)  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

;
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};
}
struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

/ struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

m struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

s struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

p struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

v struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

a struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

g struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

t struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

:  struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

h struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

e struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

c struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

k struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

i struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

n struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};

struct Watcher {
  std::thread thread;
  bool done = false;  // guarded by watchers_mu_
};
