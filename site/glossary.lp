<%
-- The glossary window: the entry ?glossary_id= names (what qvTmGlossary(id)
-- in a page opens), its term and definition in the languages chosen, and
-- the term asked for when the entry redirects to another. Links in a
-- definition lead to other entries on this page. Also an ordinary page of
-- the site.
local frame = require("frame")
local sv = frame.Start{both = true}
local msg = frame.Msg
local id = Request.QueryString("glossary_id")
local book = qvTome.Book()
frame.Header{params = {{"glossary_id", id}}, title = msg("SiteGlossaryTitle")}
%>
<main class="qvGlossary">
<% if id == "" then %>
  <%= msg("SiteGlossaryChoose") %>
<% else
  book:OpenGlossary(id)
  if not book.HasError then %>
  <h2 class="qvTerm"><% book:GlossaryTerm(1) %><% if sv.SecondLanguage ~= "" then %>
    <span class="qvSecondTitle"><% book:GlossaryTerm(2) %></span><% end %></h2><%
    if book.GetGlossaryOriginalTerm ~= "" then %>
  <p class="qvRedirected"><%= msg("SiteGlossaryRedirected") %>
    <em><%= Server.HTMLEncode(book.GetGlossaryOriginalTerm) %></em></p><%
    end %>
  <div class="qvDefinition"><% book:ShowGlossary(1) %></div><%
    if sv.SecondLanguage ~= "" then %>
  <div class="qvDefinition qvSecondLanguage"><% book:ShowGlossary(2) %></div><%
    end
  end
end %>
  <p><a href="book.lp?table=qvglossary"><%= msg("SiteGlossaryAll") %></a></p>
</main>
<% frame.Footer() %>
